#include "ui/qt/wrappable_text.h"

#include <QFontMetricsF>
#include <QTextBoundaryFinder>

namespace ui {

namespace {

bool IsPathSeparator(const QString& grapheme) {
    return grapheme == QLatin1String("\\") || grapheme == QLatin1String("/");
}

// `word` with an invisible break after each path separator and before each character
// that would make a piece wider than `piece`.
QString Broken(const QString& word, const QFontMetricsF& metrics, qreal piece) {
    QString shown;
    qreal width = 0;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, word);
    for (qsizetype at = 0, next; at < word.size(); at = next) {
        next = graphemes.toNextBoundary();
        const QString grapheme = word.mid(at, next - at);
        const qreal advance = metrics.horizontalAdvance(grapheme);
        if (width > 0 && width + advance > piece) {
            shown += kInvisibleBreak;
            width = 0;
        }
        shown += grapheme;
        width += advance;
        if (IsPathSeparator(grapheme) && next < word.size()) {
            shown += kInvisibleBreak;
            width = 0;
        }
    }
    return shown;
}

} // namespace

QString WrappableText(const QString& text, const QFontMetricsF& metrics, qreal room) {
    QString shown;
    for (qsizetype start = 0, end; start < text.size(); start = end) {
        const bool blank = text[start].isSpace();
        for (end = start; end < text.size() && text[end].isSpace() == blank;)
            ++end;
        const QString run = text.mid(start, end - start);
        shown +=
            blank || metrics.horizontalAdvance(run) <= room ? run : Broken(run, metrics, room / 2);
    }
    return shown;
}

} // namespace ui
