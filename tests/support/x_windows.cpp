/*
 * Adapts the xdotool runner for Qt callers: QString arguments go in, and the printed output comes
 * back split into its non-empty lines.
 */
#include "support/x_windows.h"

#include "support/xdotool.h"

namespace testing_support {

QStringList Xdotool(const QStringList& arguments) {
    std::vector<std::string> args;
    for (const QString& argument : arguments)
        args.push_back(argument.toStdString());
    return QString::fromStdString(RunXdotool(args).second).split(u'\n', Qt::SkipEmptyParts);
}

QString ActiveWindow() {
    // value(0) gives an empty string when xdotool printed nothing, such as when no window is
    // active.
    return Xdotool({QStringLiteral("getactivewindow")}).value(0);
}

QStringList ShownMainWindows() {
    return Xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                    QStringLiteral("--name"), QStringLiteral("^Quorvel V\\.0\\.1\\.8$")});
}

} // namespace testing_support
