// Filter-as-you-type: each key of a script typed into the session list, from the posted key
// until the list's viewport has painted, over 10,000 and 100,000 saved sessions; against the
// floor, a window of the same shape over a plain list of the same names where a key only
// changes the line under the list and updates the list's viewport. Every tenth session
// counts as opened before, so that the best match is ranked by what the user opens. Each
// run gives its median and its worst key. Prints one table row per figure (see
// bench_support.h).

#include "bench/bench_support.h"
#include "support/test_home.h"

#include "app/settings.h"
#include "app/usage_file.h"
#include "app/usage_store.h"
#include "sessions/session_list.h"
#include "ui/qt/error_handler.h"
#include "ui/qt/main_window.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QStringListModel>
#include <QVBoxLayout>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRuns = 3;

struct Key {
    int code;
    QString text;
};

// A key that types `c`: Qt's code of a printable Latin-1 key is its upper-case character.
Key Typing(char c) {
    return {QChar(c).toUpper().unicode(), QString(QChar(c))};
}

// Narrowing as a name is typed, widening again key by key down to nothing (the last keys
// re-admit every row), then a word that only the hosts hold.
std::vector<Key> Script() {
    std::vector<Key> keys;
    for (char c : std::string("db+cache 1"))
        keys.push_back(Typing(c));
    for (int i = 0; i < 10; ++i)
        keys.push_back({Qt::Key_Backspace, {}});
    for (char c : std::string("exam"))
        keys.push_back(Typing(c));
    return keys;
}

// Times a key posted to a window's list until the list's viewport has painted. The paint
// is dispatched from inside this filter, so that the clock is read once it has run.
class PaintClock : public QObject {
public:
    explicit PaintClock(QAbstractItemView* list)
        : m_list(list) {
        list->viewport()->installEventFilter(this);
    }

    // Milliseconds from posting `key` (press and release) until the paint; nothing when
    // no paint came within 10 s.
    std::optional<double> Time(const Key& key) {
        m_painted = false;
        const auto start = Clock::now();
        QCoreApplication::postEvent(
            m_list, new QKeyEvent(QEvent::KeyPress, key.code, Qt::NoModifier, key.text));
        QCoreApplication::postEvent(
            m_list, new QKeyEvent(QEvent::KeyRelease, key.code, Qt::NoModifier, key.text));
        const auto deadline = start + std::chrono::seconds(10);
        while (!m_painted && Clock::now() < deadline)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (!m_painted)
            return std::nullopt;
        return std::chrono::duration<double, std::milli>(m_paintedAt - start).count();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_list->viewport() || event->type() != QEvent::Paint || m_dispatching)
            return false;
        m_dispatching = true;
        QCoreApplication::sendEvent(watched, event);
        m_dispatching = false;
        m_paintedAt = Clock::now();
        m_painted = true;
        return true;
    }

private:
    QAbstractItemView* m_list;
    bool m_dispatching = false;
    bool m_painted = false;
    Clock::time_point m_paintedAt;
};

// The floor: a key changes the line under the list and updates the list's viewport.
class FloorWindow : public QWidget {
public:
    explicit FloorWindow(const QStringList& names)
        : m_model(names) {
        setGeometry(192, 107, 162, 270);
        auto* column = new QVBoxLayout(this);
        m_list = new QListView(this);
        m_list->setUniformItemSizes(true);
        m_list->setModel(&m_model);
        m_list->installEventFilter(this);
        m_line = new QLabel(this);
        column->addWidget(m_list);
        column->addWidget(m_line);
    }

    QListView* list() const { return m_list; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_list || event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Backspace)
            m_typed.chop(1);
        else
            m_typed += key->text();
        m_line->setText(QStringLiteral("Filter: ") + m_typed);
        m_list->viewport()->update();
        return true;
    }

private:
    QStringListModel m_model;
    QListView* m_list;
    QLabel* m_line;
    QString m_typed;
};

struct Runs {
    std::vector<double> medians;
    std::vector<double> worsts;
    bool complete = true;
};

// Types the first `keys` keys of the script `kRuns` times, each run from an empty filter.
Runs TypeScript(QAbstractItemView* list, std::size_t keys) {
    PaintClock clock(list);
    std::vector<Key> script = Script();
    script.resize(std::min(keys, script.size()));
    Runs runs;
    for (int run = 0; run < kRuns; ++run) {
        std::vector<double> times;
        int typed = 0;
        for (const Key& key : script) {
            const auto time = clock.Time(key);
            if (!time) {
                runs.complete = false;
                return runs;
            }
            times.push_back(*time);
            typed += key.code == Qt::Key_Backspace ? -1 : 1;
        }
        for (; typed > 0; --typed)
            clock.Time({Qt::Key_Backspace, {}});
        const bench::Summary summary = bench::Summarise(times);
        runs.medians.push_back(summary.median);
        runs.worsts.push_back(summary.max);
    }
    return runs;
}

// Leaves the window ready for the script: the hosts, which the first filter reads in the
// background, already read (the script's last word matches hosts only), and the filter
// empty again.
bool ReadHosts(Tfrm_Main& window) {
    QAbstractItemView* list = window.controls().lbx_Sessions;
    PaintClock clock(list);
    for (char c : std::string("exam"))
        clock.Time(Typing(c));
    const auto deadline = Clock::now() + std::chrono::seconds(120);
    while (list->model()->rowCount() == 0 && Clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const bool read = list->model()->rowCount() > 0;
    for (int i = 0; i < 4; ++i)
        clock.Time({Qt::Key_Backspace, {}});
    return read;
}

// The usage file beside the settings file: every tenth session of the list opened a few
// times over the last weeks (the store keeps at most 10,000), so that each key's best
// match weighs frecencies.
void WriteUsage(const std::string& settingsPath) {
    app::UsageData usage;
    const auto entries = LoadSessionEntries();
    const std::int64_t now = app::UsageNow().time_since_epoch().count();
    for (std::size_t i = 0; entries && i < entries->size() && usage.sessions.size() < 10000;
         i += 10)
        usage.sessions[(*entries)[i].displayName] = {std::uint32_t(1 + i % 7),
                                                     now - std::int64_t(i % 40) * 86400};
    std::ofstream(app::UsageFilePath(settingsPath), std::ios::binary)
        << app::FormatUsageFile(usage);
}

QStringList SessionNames(const std::string& puttyDir) {
    QStringList names;
    for (const auto& file : std::filesystem::directory_iterator(puttyDir + "/sessions"))
        names << QString::fromStdString(file.path().filename().string());
    names.sort();
    return names;
}

bench::Row KeyRow(const std::string& figure, const std::vector<double>& values,
                  const std::vector<double>& floor, double goal) {
    bench::Row row = bench::FigureRow(figure, "ms", values, "key + viewport update", floor);
    row.goal = "<= " + std::to_string(int(goal)) + " ms";
    row.verdict = bench::Verdict(row.runs, row.value.median <= goal);
    return row;
}

} // namespace

int main(int argc, char** argv) {
    // Painting into memory needs no window system.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // That platform's word on each window hint it cannot pass on would bury the progress.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    testing_support::TestHome home(bench::FastScratchDirectory());
    ui::GuardedApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    const std::string settings = SettingsFilePath();
    std::ofstream(settings) << "[PROGRAM]\nPUTTY=" << testing_support::kPuttyRecorder << "\n";

    int result = 0;
    const std::pair<int, double> sizes[] = {{10000, 8}, {100000, 50}};
    for (const auto& [sessions, goal] : sizes) {
        const std::string puttyDir = home.root() + "/putty-" + std::to_string(sessions);
        std::fprintf(stderr, "writing %d sessions through the store\n", sessions);
        bench::WriteSessions(puttyDir, sessions);
        WriteUsage(settings);
        // The whole script at 10,000 sessions; its first twelve keys at 100,000.
        const std::size_t keys = sessions > 10000 ? 12 : Script().size();
        std::fprintf(stderr, "typing %zu keys, %d runs each\n", keys, kRuns);

        Runs quorvel;
        {
            Tfrm_Main window;
            frm_Main = &window;
            window.core().FormCreate({});
            window.show();
            if (ReadHosts(window))
                quorvel = TypeScript(window.controls().lbx_Sessions, keys);
            else
                quorvel.complete = false;
            frm_Main = nullptr;
        }
        Runs floor;
        {
            FloorWindow window(SessionNames(puttyDir));
            window.show();
            floor = TypeScript(window.list(), keys);
        }
        if (!quorvel.complete || !floor.complete) {
            std::fprintf(stderr, "error: a key was not followed by a redrawn list\n");
            result = 1;
        }
        const std::string figure =
            "filter, key until the list is redrawn, " + std::to_string(sessions) + " sessions";
        bench::PrintRow(KeyRow(figure + ": median key", quorvel.medians, floor.medians, goal));
        bench::PrintRow(KeyRow(figure + ": worst key", quorvel.worsts, floor.worsts, goal));
        std::filesystem::remove_all(puttyDir);
    }
    std::filesystem::remove(settings);
    std::filesystem::remove(app::UsageFilePath(settings));
    return result;
}
