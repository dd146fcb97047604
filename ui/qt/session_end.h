#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <memory>

namespace ui {

// Turns SIGTERM, SIGHUP and SIGINT into a call of `end` from the event loop, where
// closing the program properly (settings saved, hot key released, socket removed) is
// safe: the handler only writes a byte to a pipe the loop watches. Only one may
// exist at a time; the signals get their default action back when it goes.
class SessionEnd : public QObject {
    Q_OBJECT
public:
    explicit SessionEnd(std::function<void()> end, QObject* parent = nullptr);
    ~SessionEnd() override;

private:
    void Drain();

    std::function<void()> m_end;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace ui
