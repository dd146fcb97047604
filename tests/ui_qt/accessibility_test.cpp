// What a screen reader is told about each control: its name and role as Qt's
// accessibility interface gives them to the desktop's accessibility bus.

#include "app_fixture.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace {

using Control = std::function<QWidget*(const AppFixture&)>;

// The interface a screen reader speaks for `widget` as it gets the focus: a control that
// passes the focus on to a part of it (an editable combo box to its edit) speaks that part.
QAccessibleInterface* Spoken(QWidget* widget) {
    QAccessibleInterface* control = QAccessible::queryAccessibleInterface(widget);
    if (!control)
        return nullptr;
    if (QAccessibleInterface* part = control->focusChild(); part && part != control)
        return part;
    return control;
}

} // namespace

Q_DECLARE_METATYPE(Control)

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void everyControlHasANameOfItsOwn_data() {
        QTest::addColumn<Control>("control");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QAccessible::Role>("role");
        const auto main = [](const AppFixture& app) { return app.mainWindow->controls(); };
        const auto login = [](const AppFixture& app) { return app.loginDialog->controls(); };
        QTest::newRow("quick connect")
            << Control([=](const AppFixture& app) { return main(app).cb_FastOpen; })
            << "Quick connect" << QAccessible::EditableText;
        QTest::newRow("sessions") << Control([=](const AppFixture& app) {
            return main(app).lbx_Sessions;
        }) << "Sessions" << QAccessible::List;
        QTest::newRow("hide button") << Control([=](const AppFixture& app) {
            return app.mainWindow->findChild<QToolButton*>(QStringLiteral("sbtn_mini"));
        }) << "Hide to the tray" << QAccessible::Button;
        QTest::newRow("user name")
            << Control([=](const AppFixture& app) { return login(app).edt_UserName; })
            << "User name" << QAccessible::EditableText;
        QTest::newRow("password") << Control([=](const AppFixture& app) {
            return login(app).edt_UserPW;
        }) << "Password" << QAccessible::EditableText;
        QTest::newRow("save user name")
            << Control([=](const AppFixture& app) { return login(app).cb_SaveName; })
            << "Save user name" << QAccessible::CheckBox;
        QTest::newRow("save password")
            << Control([=](const AppFixture& app) { return login(app).cb_SavePW; })
            << "Save password" << QAccessible::CheckBox;
        QTest::newRow("open") << Control([=](const AppFixture& app) { return login(app).btn_Open; })
                              << "Open" << QAccessible::Button;
        QTest::newRow("cancel") << Control([=](const AppFixture& app) {
            return login(app).btn_Cancel;
        }) << "Cancel" << QAccessible::Button;
    }

    void everyControlHasANameOfItsOwn() {
        QFETCH(Control, control);
        QFETCH(QString, name);
        QFETCH(QAccessible::Role, role);
        AppFixture app;
        app.Start();
        app.mainWindow->show();
        app.loginDialog->Present({});
        QWidget* widget = control(app);
        widget->setFocus();
        QAccessibleInterface* spoken = Spoken(widget);
        QVERIFY(spoken);
        QCOMPARE(spoken->text(QAccessible::Name), name);
        QCOMPARE(spoken->role(), role);
        app.loginDialog->reject();
    }

    // The password is read out as protected text, never as what was typed.
    void thePasswordIsNeverReadOut() {
        AppFixture app;
        app.Start();
        app.loginDialog->Present({});
        QLineEdit* password = app.loginDialog->controls().edt_UserPW;
        password->setText(QStringLiteral("s3cret"));
        QAccessibleInterface* spoken = Spoken(password);
        QVERIFY(spoken->state().passwordEdit);
        QVERIFY(!spoken->text(QAccessible::Value).contains(QStringLiteral("s3cret")));
        app.loginDialog->reject();
    }
};

REGISTER_TEST_CLASS(AccessibilityTest)
#include "accessibility_test.moc"
