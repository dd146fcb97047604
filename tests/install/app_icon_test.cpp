// The icon the program shows against the files it installs: the embedded copy is pixel for
// pixel the committed PNG of each size, and an icon the desktop's theme draws takes its place.

#include "ui/qt/app_icon.h"
#include "support/test_home.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <gtest/gtest.h>

#include <optional>

using testing_support::TestHome;

namespace {

// Pixmaps hold premultiplied pixels; comparing in that form keeps the edges exact.
QImage Premultiplied(const QImage& image) {
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage Shown(int size) {
    return Premultiplied(AppIcon().pixmap(QSize(size, size)).toImage());
}

// A desktop icon theme of the test's own, with a 16 px "quorvel" when given one.
class AppIconTest : public ::testing::Test {
protected:
    void UseTheme(std::optional<QImage> icon = std::nullopt) {
        const QString theme = icons + QStringLiteral("/Test");
        testing_support::WriteFile((theme + QStringLiteral("/index.theme")).toStdString(),
                                   "[Icon Theme]\nName=Test\nInherits=hicolor\n"
                                   "Directories=16x16/apps\n\n"
                                   "[16x16/apps]\nSize=16\nType=Fixed\n");
        if (icon) {
            ASSERT_TRUE(QDir().mkpath(theme + QStringLiteral("/16x16/apps")));
            ASSERT_TRUE(icon->save(theme + QStringLiteral("/16x16/apps/quorvel.png")));
        }
        QIcon::setThemeSearchPaths({icons});
        QIcon::setThemeName(QStringLiteral("Test"));
    }

    TestHome home;
    QString icons = QString::fromStdString(home.root()) + QStringLiteral("/icons");
};

TEST_F(AppIconTest, WithoutAThemeIconEachSizeIsTheCommittedPng) {
    UseTheme();
    for (int size : {16, 22, 24, 32, 48, 64, 128}) {
        SCOPED_TRACE(size);
        const QImage installed =
            Premultiplied(QImage(QStringLiteral(QUORVEL_ICON_DIR "/quorvel-%1.png").arg(size)));
        ASSERT_FALSE(installed.isNull());
        EXPECT_TRUE(Shown(size) == installed);
    }
}

TEST_F(AppIconTest, TheThemesOwnIconWins) {
    QImage marked(16, 16, QImage::Format_ARGB32);
    marked.fill(QColor(0xff, 0x00, 0x80));
    UseTheme(marked);
    EXPECT_TRUE(Shown(16) == Premultiplied(marked));
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
