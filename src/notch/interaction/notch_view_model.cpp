#include "notch_view_model.h"

namespace tarvik {

NotchViewModel::NotchViewModel(QObject* parent) : QObject(parent) {}

} // namespace tarvik
