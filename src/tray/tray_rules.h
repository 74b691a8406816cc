#pragma once

#include <QString>
#include <QStringList>

#include <filesystem>
#include <optional>
#include <string>

namespace tarvik::tray_rules {

inline constexpr std::size_t kNameMax = 255;

// The name tried for the n-th clash of `name` (n >= 1): "report 1.pdf", "Notes 1",
// "archive.tar 1.gz", ".bashrc 1". The base is shortened (never inside a UTF-8
// sequence) so the whole name fits in kNameMax bytes.
std::string clashName(const std::string& name, int n);

// The name without its last extension (".bashrc" has none).
std::string stem(const std::string& name);

// A name shown on a tile: more than 16 user-perceived characters keep the first 6 and
// the last 7 around "...".
QString truncatedName(const QString& name);

// Whether the name is a desktop launcher's (".desktop", any case): opening one would
// start a program.
bool isLauncherName(const std::string& name);

// Whether a thumbnail is made for the file, decided by its extension.
bool isImageName(const std::string& name);

// The label of a stack from its files' paths.
QString stackName(const std::vector<std::filesystem::path>& paths);

// The path a rename typed as `text` leads to: the text up to its first "." with the
// file's own extension; none when the text yields no usable name (empty, "/", NUL, too long).
std::optional<std::filesystem::path> renameTarget(const std::filesystem::path& current, const QString& text);

// Leftover temporary folders of our own drops: "TemporaryDirectory." and 5 or 6 ASCII
// letters or digits.
bool isLeftoverTemporaryName(const QString& name);

// Whether `inner` is `outer` or lies below it, comparing whole components of two
// canonical paths ("TrayFiles2" is not inside "TrayFiles").
bool isWithin(const std::filesystem::path& inner, const std::filesystem::path& outer);

// A visible panel as the rename's keyboard claim sees it, in window order.
struct PanelFacts {
    bool screenHoldsPointer = false;
    bool onMainScreen = false; // also true for a panel without a screen when there is no main screen
};
// The panel that takes the keyboard for a rename: under the pointer, else on the main
// screen, else the first; none without panels.
std::optional<std::size_t> renameClaimTarget(const std::vector<PanelFacts>& panels);

} // namespace tarvik::tray_rules
