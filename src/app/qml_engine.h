#pragma once

class QQmlEngine;

namespace tarvik {

// Makes the program's QML modules importable by `engine`.
void setUpQmlEngine(QQmlEngine& engine);

} // namespace tarvik
