// The shell views over a fixed temporary folder: the list view with large icons, small icons, as a
// list and with details, the tree view with a level open and a folder selected, the tree container
// with state images, the list container
// with its header drawn by each look and feel, and the shell combo box closed and dropped down.
#include "Gallery.h"

#include "controls/shell/cxShellComboBox.h"
#include "controls/shell/cxShellControls.h"
#include "controls/shell/cxShellViewControls.h"

#include "platform/Forms.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <utime.h>

using namespace cx;
using namespace platform;
using namespace gallery;

namespace {

// The same folder every run: a few folders, files of several types, sizes and times.
const QString& SampleFolder()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString root = dir.path() + QStringLiteral("/Projects");
        for (const char* folder : {"docs/drafts", "docs/archive", "images", "src/core", "src/ui"}) QDir().mkpath(root + '/' + folder);
        const struct {
            const char* name;
            int size;
        } files[] = {{"README.md", 2400}, {"notes.txt", 180}, {"build.sh", 900}, {"logo.png", 48000},
                     {"report.pdf", 310000}, {"data.json", 5200}, {"main.cpp", 12000}};
        const QDateTime when(QDate(2026, 3, 14), QTime(9, 30));
        for (int i = 0; i < int(std::size(files)); ++i) {
            QFile file(root + '/' + QLatin1String(files[i].name));
            if (!file.open(QIODevice::WriteOnly) || !file.resize(files[i].size)) continue;
            file.setFileTime(when.addDays(-i), QFileDevice::FileModificationTime);
        }
        // Folders get fixed times too (after their contents, which change them).
        for (const char* folder : {"docs/drafts", "docs/archive", "docs", "images", "src/core", "src/ui", "src"}) {
            const utimbuf times{when.toSecsSinceEpoch(), when.toSecsSinceEpoch()};
            ::utime(QFile::encodeName(root + '/' + QLatin1String(folder)).constData(), &times);
        }
        return root;
    }();
    return path;
}

// The shell views list folders and fetch details in their workers: runs the event loop until every
// view shows what it was asked to and a further turn of the loop asks for nothing more (ten
// seconds at most).
void SettleShellViews()
{
    const auto busy = [] {
        for (QWidget* widget : QApplication::allWidgets()) {
            if (auto* list = dynamic_cast<TcxCustomInnerShellListView*>(widget))
                if (list->Busy() || !list->ItemsGatherer().Idle()) return true;
            if (auto* tree = dynamic_cast<TcxCustomInnerShellTreeView*>(widget))
                if (tree->Busy() || !tree->ItemsGatherer().Idle()) return true;
        }
        return false;
    };
    // A level listed asks for its items' details, a path selected for its levels: idle is only
    // what a turn of the loop leaves idle.
    const auto idle = [&busy] {
        if (busy()) return false;
        QApplication::processEvents();
        return !busy();
    };
    QElapsedTimer clock;
    clock.start();
    do {
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    } while (!idle() && clock.elapsed() < 10000);
}

void ShowGrabbed(Sheet& s, const QString& label, QWidget& widget)
{
    SettleShellViews();
    QApplication::processEvents();
    const QImage image = widget.grab().toImage();
    s.Item(label, image.width(), image.height(), [&image](TcxCanvas& c, const TRect& r) {
        AlphaDraw(*c.DeviceContext(), r, image, {0, 0, image.width(), image.height()});
    });
}

void DrawShellListView(Sheet& s, TcxCustomLookAndFeelPainterClass)
{
    const TItemIDList folder = ParseShellName(SampleFolder());
    s.Row("Shell list view: large icons, small icons, list, details (sorted by size, a file selected)");
    const struct {
        const char* label;
        TcxShellListViewStyle style;
    } styles[] = {{"large icons", TcxShellListViewStyle::vsIcon},
                  {"small icons", TcxShellListViewStyle::vsSmallIcon},
                  {"list", TcxShellListViewStyle::vsList},
                  {"details", TcxShellListViewStyle::vsReport}};
    for (const auto& [label, style] : styles) {
        TForm form;
        form.SetBounds(0, 0, 420, 220);
        auto* list = CreateHeld<TcxCustomInnerShellListView>(&form);
        list->SetBounds(0, 0, 420, 220);
        list->ListOptions().SetTrackShellChanges(false);
        list->SetViewStyle(style);
        list->BrowseTo(folder);
        SettleShellViews();
        // A sort by a detail column is worked out by the worker; wait for its order.
        if (style == TcxShellListViewStyle::vsReport) list->SortByColumn(1, true);
        SettleShellViews();
        list->SetItemIndex(list->ItemCount() > 6 ? 6 : 0);
        form.Show();
        ShowGrabbed(s, QString::fromLatin1(label), *list);
    }
}

void DrawShellTreeView(Sheet& s, TcxCustomLookAndFeelPainterClass)
{
    s.Row("Shell tree view: folders only, two levels open, a folder selected");
    TForm form;
    form.SetBounds(0, 0, 220, 240);
    auto* tree = CreateHeld<TcxCustomInnerShellTreeView>(&form);
    tree->SetBounds(0, 0, 220, 240);
    tree->TreeOptions().SetTrackShellChanges(false);
    tree->TreeOptions().SetShowNonFolders(false);
    tree->TreeRoot().AssignRootPidl(ParseShellName(SampleFolder()));
    SettleShellViews();
    tree->NavigateToPidl(ParseShellName(SampleFolder() + QStringLiteral("/docs/drafts")));
    SettleShellViews();
    tree->SetExpanded(tree->FindNodeByPidl(ParseShellName(SampleFolder() + QStringLiteral("/src"))), true);
    SettleShellViews();
    form.Show();
    ShowGrabbed(s, QStringLiteral("tree"), *tree);
}

// Two state images: a box left empty and a box ticked, on the mask colour.
std::unique_ptr<TCustomImageList> CheckStateImages()
{
    auto images = std::make_unique<TCustomImageList>();
    images->SetSize(13, 13);
    for (const bool ticked : {false, true}) {
        QImage box(13, 13, QImage::Format_RGB32);
        box.fill(QColor(255, 0, 255));
        QPainter painter(&box);
        painter.setPen(QColor(110, 110, 110));
        painter.setBrush(Qt::white);
        painter.drawRect(1, 1, 10, 10);
        if (ticked) {
            painter.setPen(QPen(QColor(20, 20, 20), 2));
            painter.drawPolyline(QPolygon({QPoint(3, 6), QPoint(5, 9), QPoint(10, 3)}));
        }
        painter.end();
        TBitmap bitmap;
        bitmap.SetImage(box);
        images->AddMasked(bitmap, clFuchsia);
    }
    return images;
}

void DrawShellTreeContainer(Sheet& s, TcxCustomLookAndFeelPainterClass p)
{
    s.Row("Shell tree view control: state images before the icons, without lines, a level open");
    TForm form;
    form.SetBounds(0, 0, 220, 200);
    auto* tree = CreateHeld<TcxShellTreeView>(&form);
    if (!ChooseLookAndFeel(tree->Style().LookAndFeel(), p, [tree] { return tree->LookAndFeelPainter(); })) return;
    tree->SetBounds(0, 0, 220, 200);
    const std::unique_ptr<TCustomImageList> images = CheckStateImages();
    tree->SetStateImages(images.get());
    tree->SetShowLines(false);
    tree->Options().SetTrackShellChanges(false);
    tree->Options().SetShowNonFolders(false);
    tree->Root().AssignRootPidl(ParseShellName(SampleFolder()));
    SettleShellViews();
    TcxInnerShellTreeView& inner = tree->InnerTreeView();
    inner.SetExpanded(inner.RootNode(), true);
    SettleShellViews();
    for (int i = 0; i < inner.RootNode()->ChildCount(); ++i) inner.RootNode()->Child(i)->StateIndex = i % 2;
    form.Show();
    ShowGrabbed(s, QStringLiteral("state images"), *tree);
}

void DrawShellListContainer(Sheet& s, TcxCustomLookAndFeelPainterClass p)
{
    s.Row("Shell list view control: the header drawn by the look and feel, sorted by size descending");
    TForm form;
    form.SetBounds(0, 0, 420, 160);
    auto* list = CreateHeld<TcxCustomShellListView>(&form);
    if (!ChooseLookAndFeel(list->Style().LookAndFeel(), p, [list] { return list->LookAndFeelPainter(); })) return;
    list->SetBounds(0, 0, 420, 160);
    list->InnerListView().ListOptions().SetTrackShellChanges(false);
    list->SetAbsolutePidl(ParseShellName(SampleFolder()));
    SettleShellViews();
    list->InnerListView().SortByColumn(1, true);
    SettleShellViews();
    form.Show();
    ShowGrabbed(s, QStringLiteral("details, size descending"), *list);
    list->InnerListView().SortByColumn(0, false);
    SettleShellViews();
    ShowGrabbed(s, QStringLiteral("name ascending"), *list);
}

void DrawShellComboBox(Sheet& s, TcxCustomLookAndFeelPainterClass p)
{
    s.Row("Shell combo box: a folder below the root, closed and dropped down");
    // A symbolic link in the sample shows the link overlay in the tree.
    QFile::link(SampleFolder() + QStringLiteral("/docs"), SampleFolder() + QStringLiteral("/docs-link"));
    for (bool open : {false, true}) {
        TForm form;
        form.SetColor(clBtnFace);
        form.SetBounds(0, 0, 220, 30);
        auto edit = Create<TcxShellComboBox>(&form);
        TcxShellComboBox& chosen = *edit;
        if (!ChooseLookAndFeel(chosen.Style().LookAndFeel(), p, [&chosen] { return chosen.LookAndFeelPainter(); }))
            return;
        edit->SetBounds(4, 4, 200, 21);
        edit->Properties().Root().SetCustomPath(SampleFolder());
        edit->Properties().Root().SetBrowseFolder(bfCustomPath);
        edit->Properties().SetPopupHeight(220);
        edit->SetEditValue(Variant(QStringLiteral("src/core")));
        // The popup tree lists its levels and finds the folder in the background.
        AddDropDownSnapshot(s, open ? "src/core dropped down" : "src/core", form, *edit, open, [] {
            SettlePopupEvents();
            SettleShellViews();
        });
        edit.reset();
        form.Hide();
    }
}

const GalleryRegistration kShellSections[] = {
    {"shell", 10, "shell list view", &DrawShellListView},
    {"shell", 20, "shell tree view", &DrawShellTreeView},
    {"shell", 25, "shell tree view control", &DrawShellTreeContainer},
    {"shell", 30, "shell list view control", &DrawShellListContainer},
    {"shell", 40, "shell combo box", &DrawShellComboBox},
};

}  // namespace
