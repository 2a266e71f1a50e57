// Helpers of the shell view suites: a shown form over a temporary home, a launcher that records
// what it is asked to open, drops sent to a view's viewport, and the process's CPU time.
#pragma once

#include "ShellTestSupport.h"
#include "TestSupport.h"

#include "controls/shell/cxShellControls.h"

#include "platform/Forms.h"
#include "platform/Menus.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <ctime>
#include <iostream>
#include <memory>
#include <vector>

namespace shelltest {

// Opening goes to a list instead of the desktop while it lives.
class RecordingLauncher {
public:
    RecordingLauncher()
    {
        m_previous = cx::SetShellLauncher([this](const QUrl& url) {
            Opened.push_back(url);
            return true;
        });
    }
    ~RecordingLauncher() { cx::SetShellLauncher(m_previous); }
    RecordingLauncher(const RecordingLauncher&) = delete;
    RecordingLauncher& operator=(const RecordingLauncher&) = delete;

    std::vector<QUrl> Opened;

private:
    cx::TcxShellLauncher m_previous;
};

// A popup menu of the program's own for a control: it comes only when the control leaves the
// right click to it.
class OwnPopupMenu {
public:
    explicit OwnPopupMenu(platform::TControl& control) : m_control(control)
    {
        auto item = std::make_unique<platform::TMenuItem>();
        item->SetCaption("Own");
        m_menu->Items().Add(std::move(item));
        control.SetPopupMenu(m_menu);
    }
    ~OwnPopupMenu() { m_control.SetPopupMenu(nullptr); }
    OwnPopupMenu(const OwnPopupMenu&) = delete;
    OwnPopupMenu& operator=(const OwnPopupMenu&) = delete;

    // Whether it popped up for the control since last asked; it is closed again.
    bool TakePopped()
    {
        const bool popped = m_menu->PopupComponent() == &m_control;
        m_menu->CloseMenu();
        m_menu->SetPopupComponent(nullptr);
        return popped;
    }

private:
    platform::TComponent m_owner;
    platform::TPopupMenu* m_menu = new platform::TPopupMenu(&m_owner);  // held by m_owner
    platform::TControl& m_control;
};

// A form shown offscreen, for views to live on.
inline std::unique_ptr<platform::TForm> ShownForm(int width, int height)
{
    auto form = std::make_unique<platform::TForm>();
    form->SetBounds(0, 0, width, height);
    form->Show();
    return form;
}

// A drag of local files entering a viewport at a point with keyboard modifiers and dropped there,
// as another program's drag ends; answers the action the viewport accepted (Qt::IgnoreAction when refused).
inline Qt::DropAction DropFiles(QWidget* viewport, QPoint at, const QStringList& paths, Qt::KeyboardModifiers modifiers)
{
    // What is dropped is moved or copied: never anything outside the test's own folder.
    const ::testing::AssertionResult inside = InsideTestHome(paths);
    if (!inside) {
        ADD_FAILURE() << inside.message();
        return Qt::IgnoreAction;
    }
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    // The drag enters first: Qt delivers a drop only to the widget that accepted the drag.
    QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, modifiers);
    enter.setAccepted(false);
    QApplication::sendEvent(viewport, &enter);
    if (!enter.isAccepted()) return Qt::IgnoreAction;
    QDropEvent drop(QPointF(at), offered, &data, Qt::LeftButton, modifiers);
    drop.setAccepted(false);
    QApplication::sendEvent(viewport, &drop);
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

// Waits until a view has listed what it was asked to and the worker fetched every detail it was
// asked for, with the notices of both applied. A change notice that arrives while the last ones are
// applied (a file the test just wrote) starts another round, which is waited for too.
// A folder of thousands needs a longer bound under a sanitizer on a busy machine.
template <class View>
bool Settled(View& view, int timeoutMs = 10000)
{
    return testsupport::WaitUntil([&] {
        if (view.Busy() || !view.ItemsGatherer().Idle()) return false;
        QCoreApplication::processEvents();
        return !view.Busy() && view.ItemsGatherer().Idle();
    }, timeoutMs);
}

// Waits until every shell view shown has listed what it was asked to, with its worker idle.
inline bool SettleAll()
{
    const auto busy = [] {
        for (QWidget* widget : QApplication::allWidgets()) {
            if (auto* list = dynamic_cast<cx::TcxCustomInnerShellListView*>(widget))
                if (list->Busy() || !list->ItemsGatherer().Idle()) return true;
            if (auto* tree = dynamic_cast<cx::TcxCustomInnerShellTreeView*>(widget))
                if (tree->Busy() || !tree->ItemsGatherer().Idle()) return true;
        }
        return false;
    };
    // Under a sanitizer on a loaded machine settling takes seconds: only a minute counts as never.
    constexpr int kNeverMs = 60000;
    // A view that never settles is named, so that a hang says where it stood.
    const auto tell = [] {
        for (QWidget* widget : QApplication::allWidgets()) {
            if (auto* list = dynamic_cast<cx::TcxCustomInnerShellListView*>(widget))
                std::cerr << "list view: busy " << list->Busy() << ", worker idle " << list->ItemsGatherer().Idle() << '\n';
            if (auto* tree = dynamic_cast<cx::TcxCustomInnerShellTreeView*>(widget))
                std::cerr << "tree view: busy " << tree->Busy() << ", worker idle " << tree->ItemsGatherer().Idle() << '\n';
        }
        return false;
    };
    if (!testsupport::WaitUntil([&] { return !busy(); }, kNeverMs)) return tell();
    QCoreApplication::processEvents();
    return testsupport::WaitUntil([&] { return !busy(); }, kNeverMs) || tell();
}

// CPU time of the whole process (every thread), in milliseconds.
inline double ProcessCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

}  // namespace shelltest
