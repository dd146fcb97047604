// What a screen reader is told about each control: its name and role as Qt's
// accessibility interface gives them to the desktop's accessibility bus.

#include "app_fixture.h"

#include <QAccessible>
#include <QLineEdit>
#include <QTest>

namespace {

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

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void everyControlHasANameOfItsOwn_data() {
        QTest::addColumn<QString>("control"); // its object name
        QTest::addColumn<QString>("name");
        QTest::addColumn<QAccessible::Role>("role");
        QTest::newRow("quick connect") << "cb_FastOpen"
                                       << "Quick connect" << QAccessible::EditableText;
        QTest::newRow("sessions") << "lbx_Sessions"
                                  << "Sessions" << QAccessible::List;
        QTest::newRow("hide button") << "sbtn_mini"
                                     << "Hide to the tray" << QAccessible::Button;
        QTest::newRow("user name") << "edt_UserName"
                                   << "User name" << QAccessible::EditableText;
        QTest::newRow("password") << "edt_UserPW"
                                  << "Password" << QAccessible::EditableText;
        QTest::newRow("save user name") << "cb_SaveName"
                                        << "Save user name" << QAccessible::CheckBox;
        QTest::newRow("save password") << "cb_SavePW"
                                       << "Save password" << QAccessible::CheckBox;
        QTest::newRow("open") << "btn_Open"
                              << "Open" << QAccessible::Button;
        QTest::newRow("cancel") << "btn_Cancel"
                                << "Cancel" << QAccessible::Button;
    }

    void everyControlHasANameOfItsOwn() {
        QFETCH(QString, control);
        QFETCH(QString, name);
        QFETCH(QAccessible::Role, role);
        AppFixture app;
        app.Start();
        app.mainWindow->show();
        app.loginDialog->Present({});
        QWidget* widget = app.mainWindow->findChild<QWidget*>(control);
        if (!widget)
            widget = app.loginDialog->findChild<QWidget*>(control);
        QVERIFY2(widget, qPrintable(control));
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
