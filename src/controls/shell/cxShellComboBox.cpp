/*
 * A combo box edit whose value is a shell folder stored as text, with a popup shell tree for
 * choosing one. The properties hold the settings and a root; DisplayInfoOfValue turns a stored
 * value into the text and icon that the view data and view info carry into painting. The edit
 * converts between item ID lists and stored text (StoredTextOfPidl, ResolveDisplayText), keeps the
 * current folder in m_currentPidl, and keeps linked list and tree views in step. The flags
 * m_notifyingLinked, m_notifiedByLinked and m_exchangingRoot stop echoes between them. The popup
 * tree's input filter turns keys and clicks into close reasons, and PopupWindowClosed applies the
 * selected node.
 */
#include "controls/shell/cxShellComboBox.h"

#include "controls/edit/cxEditPopupWindow.h"
#include "controls/edit/cxEdit_Streaming.h"
#include "controls/edit/cxExtEditConsts.h"
#include "controls/edit/cxFilterControlUtils.h"
#include "controls/shell/cxShellCommon_Types.h"

#include "platform/ApplicationCore.h"
#include "platform/Graphics.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScopeGuard>
#include <QTreeView>

namespace cx {

using platform::TPersistent;
using platform::Variant;

namespace {

// Null and Empty both mean no value; callers then fall back to the root or to empty text.
bool IsNoValue(const Variant& value) { return value.IsNull() || value.IsEmpty(); }

// A path below a folder only at a separator: with the root "/data", "/database/x" is not below it.
bool RelativeBelow(const QString& rootPath, const QString& path, QString& rest)
{
    if (rootPath.isEmpty() || !path.startsWith(rootPath)) return false;
    if (path.size() == rootPath.size()) {
        rest.clear();
        return true;
    }
    // A root that already ends in a separator keeps no separator in the rest: the root "/" with
    // "/usr" gives "usr".
    if (rootPath.endsWith(u'/')) {
        rest = path.mid(rootPath.size());
        return true;
    }
    // Otherwise the character after the root must be a separator, and it is left out of the rest.
    if (path[rootPath.size()] != u'/') return false;
    rest = path.mid(rootPath.size() + 1);
    return true;
}

}  // namespace

// Returns the small icon index and the overlay. A nil list gives (-1, -1), and an item whose
// parent cannot be bound gives the default folder icon with no overlay. The overlay comes only
// from the link and share attributes, and is -1 when those cannot be read.
std::pair<int, int> ShellSmallIconAndOverlay(const TItemIDList& absolute)
{
    if (absolute.IsNil()) return {-1, -1};
    const std::optional<TcxShellParent> parent = BindToParent(absolute);
    if (!parent || !parent->Folder) return {DefaultFolderIconIndex(), -1};
    const TcxShellItemTypeInfo type = parent->Folder->GetTypeInfo(parent->Child);
    // An item type with no icon name falls back to the default folder icon.
    const int icon = type.IconName.isEmpty() ? DefaultFolderIconIndex() : ShellIconIndex(type.IconName);
    const std::optional<TSFGAOF> attributes = parent->Folder->GetAttributesOf(parent->Child, SFGAO_LINK | SFGAO_SHARE);
    return {icon, attributes ? ShellOverlayOfAttributes(*attributes) : -1};
}

// ---- the root -------------------------------------------------------------------------------

TcxShellComboBoxRoot::TcxShellComboBoxRoot(TcxCustomShellComboBoxProperties* owner)
    : TcxCustomShellRoot(owner), m_properties(owner)
{
}

// The base resolves first. SignalChanged then lets editors re-read the properties, and OnResolved,
// which an edit sets in InitializeEdit, runs last.
void TcxShellComboBoxRoot::RootResolved()
{
    TcxCustomShellRoot::RootResolved();
    m_properties->SignalChanged();
    if (OnResolved) OnResolved(this);
}

// ---- properties -----------------------------------------------------------------------------

TcxCustomEditClass TcxCustomShellComboBoxProperties::TClass::EditClass() const
{
    // These three tie the properties to the edit, view data and view info classes that the
    // framework creates for them.
    return TcxShellComboBox::StaticClass();
}

TcxCustomEditViewDataClass TcxCustomShellComboBoxProperties::TClass::ViewDataClass() const
{
    return TcxShellComboBoxViewData::StaticClass();
}

TcxCustomEditViewInfoClass TcxCustomShellComboBoxProperties::TClass::ViewInfoClass() const
{
    return TcxShellComboBoxViewInfo::StaticClass();
}

TcxCustomShellComboBoxProperties::TcxCustomShellComboBoxProperties(TPersistent* owner)
    : TcxCustomPopupEditProperties(owner), m_root(std::make_unique<TcxShellComboBoxRoot>(this))
{
    // These defaults differ from the base class; RedeclaredDefault reports them so that streaming
    // treats them as defaults.
    SetPopupSizeable(true);
    SetImmediateDropDown(false);
    SetIncrementalSearch(false);  // typing searches the popup tree only when asked for
    SetPopupAutoSize(false);
    SetValidateOnEnter(true);
}

TcxCustomShellComboBoxProperties::~TcxCustomShellComboBoxProperties() = default;

namespace {

// The option names used when TreeViewOptions is streamed.
constexpr const char* const kTreeViewOptionNames[] = {"tvoContextMenus", "tvoHotTrack",  "tvoShowButtons",
                                                      "tvoShowInfoTips", "tvoShowLines", "tvoShowRoot",
                                                      "tvoShowToolTip",  "tvoRightClickSelect"};
constexpr const char* const kViewOptionNames[] = {"scvoShowFiles", "scvoShowHidden"};

}  // namespace

// The base streams first. The named sets are written only when they differ from their defaults
// (the popup tree default, or 0 for ViewOptions), and the root is streamed as a nested persistent
// object.
void TcxCustomShellComboBoxProperties::DefineProperties(platform::TFiler& filer)
{
    using P = TcxCustomShellComboBoxProperties;
    TcxCustomPopupEditProperties::DefineProperties(filer);
    TcxStoredSettings<P>(filer, *this)
        .Add("FastSearch", &P::FastSearch, &P::SetFastSearch, false)
        .AddEnum("ShowFullPath", &P::ShowFullPath, &P::SetShowFullPath, TcxShellComboBoxShowFullPath::sfpNever,
                 TcxShellComboBoxShowFullPath::sfpNotFocused)
        .Add("StoreRelativePath", &P::StoreRelativePath, &P::SetStoreRelativePath, true);
    DefineNamedSet(filer, "TreeViewOptions", kTreeViewOptionNames, m_treeViewOptions,
                   m_treeViewOptions != cxDefaultPopupShellTreeViewOptions, [this](unsigned v) { SetTreeViewOptions(v); });
    DefineNamedSet(filer, "ViewOptions", kViewOptionNames, m_viewOptions, m_viewOptions != 0,
                   [this](unsigned v) { SetViewOptions(v); });
    filer.DefinePersistent("Root", m_root.get());
}

std::optional<std::int64_t> TcxCustomShellComboBoxProperties::RedeclaredDefault(std::string_view name) const
{
    // Matches the false values set in the constructor; any other name falls through to the base
    // class.
    static constexpr TcxRedeclaredDefault kDefaults[] = {
        {"ImmediateDropDown", 0}, {"IncrementalSearch", 0}, {"PopupAutoSize", 0}};
    if (const auto value = FindRedeclaredDefault(kDefaults, name)) return value;
    return TcxCustomPopupEditProperties::RedeclaredDefault(name);
}

void TcxCustomShellComboBoxProperties::SetFastSearch(bool value) { StoreSetting(m_fastSearch, value); }
void TcxCustomShellComboBoxProperties::SetShowFullPath(TcxShellComboBoxShowFullPath value)
{
    StoreSetting(m_showFullPath, value);
}
void TcxCustomShellComboBoxProperties::SetStoreRelativePath(bool value)
{
    StoreSetting(m_storeRelativePath, value);
}
void TcxCustomShellComboBoxProperties::SetTreeViewOptions(TcxPopupShellTreeViewOptions value)
{
    StoreSetting(m_treeViewOptions, value);
}
void TcxCustomShellComboBoxProperties::SetViewOptions(TcxShellComboBoxViewOptions value)
{
    StoreSetting(m_viewOptions, value);
}

// Folders are always listed; files and hidden items are added by the view options.
TcxShellViewFlags TcxCustomShellComboBoxProperties::ViewFlags() const
{
    TcxShellViewFlags flags = vfFolders;
    if (m_viewOptions & scvoShowFiles) flags |= vfFiles;
    if (m_viewOptions & scvoShowHidden) flags |= vfHidden;
    return flags;
}

// No value gives a nil list; any other value is parsed as a typed path against the root, using the
// view flags.
TItemIDList TcxCustomShellComboBoxProperties::EditValueToPidl(const Variant& value) const
{
    if (IsNoValue(value)) return {};
    return ParseTypedPath(value.ToString(), *m_root, ViewFlags(), true);
}

// sfpAlways always shows the full path, sfpNotFocused only while unfocused, and any other setting
// never.
bool TcxCustomShellComboBoxProperties::ShowsFullPath(bool focused) const
{
    return m_showFullPath == TcxShellComboBoxShowFullPath::sfpAlways ||
           (m_showFullPath == TcxShellComboBoxShowFullPath::sfpNotFocused && !focused);
}

TcxShellFolderDisplay TcxCustomShellComboBoxProperties::DisplayInfoOfValue(const Variant& value, bool focused) const
{
    TcxShellFolderDisplay display;
    // Fast search never binds to the namespace, so no icon or overlay is set on this path.
    if (m_fastSearch) {
        // Shown without asking the namespace: the last level of the text, no icon.
        if (IsNoValue(value)) return display;
        const QString text = value.ToString();
        // An empty string stands for the root, which matches StoredTextOfPidl storing the root as
        // empty text.
        if (text.isEmpty()) {
            display.Text = PidlToPathText(m_root->Pidl(), false);
            return display;
        }
        const qsizetype slash = text.lastIndexOf(u'/');
        // "/data/reports" shows "reports", while "/data/" has a trailing slash and is shown whole.
        display.Text = slash < 0 || slash == text.size() - 1 ? text : text.mid(slash + 1);
        return display;
    }
    const TItemIDList pidl = EditValueToPidl(value);
    // A value that resolves to no folder is shown as its own text.
    if (pidl.IsNil()) {
        display.Text = IsNoValue(value) ? QString() : value.ToString();
        return display;
    }
    display.Text = PidlToPathText(pidl, ShowsFullPath(focused));
    std::tie(display.IconIndex, display.Overlay) = ShellSmallIconAndOverlay(pidl);
    return display;
}

// Comparing by the unfocused display lets two stored texts for the same folder, one relative and
// one absolute, count as equal. Fast search compares the text alone.
bool TcxCustomShellComboBoxProperties::ValuesAreEqual(const Variant& a, const Variant& b) const
{
    const TcxShellFolderDisplay first = DisplayInfoOfValue(a, false);
    const TcxShellFolderDisplay second = DisplayInfoOfValue(b, false);
    if (first.Text != second.Text) return false;
    return m_fastSearch || (first.IconIndex == second.IconIndex && first.Overlay == second.Overlay);
}

void TcxCustomShellComboBoxProperties::DisplayTextOfValue(const Variant& value, QString& text, bool) const
{
    // The focus argument is ignored; the unfocused form is always used.
    text = DisplayInfoOfValue(value, false).Text;
}

void TcxCustomShellComboBoxProperties::EditValueToDisplayValue(const Variant& editValue, Variant& displayValue,
                                                               bool focused) const
{
    // Unlike DisplayTextOfValue, this uses the focus, so it can give the short name while focused.
    displayValue = Variant(DisplayInfoOfValue(editValue, focused).Text);
}

void TcxCustomShellComboBoxProperties::Assign(const TPersistent* source)
{
    // Change notifications are held back for the whole copy; the scope guard unlocks them on every
    // return, including when the source is of another type.
    LockChanges();
    const auto unlock = qScopeGuard([this] { UnlockChanges(); });
    TcxCustomPopupEditProperties::Assign(source);
    const auto* other = dynamic_cast<const TcxCustomShellComboBoxProperties*>(source);
    // A source that is not shell combo box properties contributes only its base part.
    if (!other) return;
    SetFastSearch(other->m_fastSearch);
    m_root->Assign(other->m_root.get());
    SetShowFullPath(other->m_showFullPath);
    SetStoreRelativePath(other->m_storeRelativePath);
    SetTreeViewOptions(other->m_treeViewOptions);
    SetViewOptions(other->m_viewOptions);
    // The folder filter handler is shared with the source as well.
    OnAddFolder = other->OnAddFolder;
}

// ---- view info and view data ----------------------------------------------------------------

void TcxShellComboBoxViewInfo::CopyFrom(const TcxContainerViewInfo& viewInfo)
{
    TcxCustomTextEditViewInfo::CopyFrom(viewInfo);
    // The icon fields are copied only from view info of the same type; other sources copy just the
    // base part.
    if (const auto* other = dynamic_cast<const TcxShellComboBoxViewInfo*>(&viewInfo)) {
        FolderIconIndex = other->FolderIconIndex;
        FolderIconOverlay = other->FolderIconOverlay;
        FolderIconOrigin = other->FolderIconOrigin;
    }
}

void TcxShellComboBoxViewInfo::MoveBy(int dx, int dy)
{
    TcxCustomTextEditViewInfo::MoveBy(dx, dy);
    // The icon origin moves with the rest of the view info, so a moved view paints it in the right
    // place.
    FolderIconOrigin.X += dx;
    FolderIconOrigin.Y += dy;
}

void TcxShellComboBoxViewInfo::PaintCore(TcxCanvas& canvas)
{
    TcxCustomTextEditViewInfo::PaintCore(canvas);
    // The icon is drawn over the painted text area. An index below 0 means no icon, and an empty
    // image is skipped.
    if (FolderIconIndex < 0) return;
    constexpr int size = TcxShellComboBoxViewData::kIconSize;
    const QImage image = ShellOverlaidIcon(FolderIconIndex, FolderIconOverlay)
                             .pixmap(size, size)
                             .toImage()
                             .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return;
    platform::AlphaDraw(*canvas.DeviceContext(),
                        TRect{FolderIconOrigin.X, FolderIconOrigin.Y, FolderIconOrigin.X + size, FolderIconOrigin.Y + size},
                        image, TRect{0, 0, image.width(), image.height()});
}

bool TcxShellComboBoxViewData::ShowsIcon() const
{
    const auto* p = static_cast<const TcxCustomShellComboBoxProperties*>(Properties);
    // The icon is hidden only with fast search on and no edit behind the view data.
    return !(p->FastSearch() && !Edit);
}

TRect TcxShellComboBoxViewData::TextRectangle() const
{
    TRect margins = TcxCustomDropDownEditViewData::TextRectangle();
    // The text is moved right by the icon extent whenever the icon is shown.
    if (ShowsIcon()) margins.Left += kIconExtent;
    return margins;
}

void TcxShellComboBoxViewData::Calculate(TcxCanvas& canvas, const TRect& bounds, const TPoint& p, int button,
                                         platform::TShiftState shift, TcxCustomEditViewInfo& viewInfo,
                                         bool isMouseEvent)
{
    TcxCustomDropDownEditViewData::Calculate(canvas, bounds, p, button, shift, viewInfo, isMouseEvent);
    auto* info = dynamic_cast<TcxShellComboBoxViewInfo*>(&viewInfo);
    if (!info) return;
    // When the edit supplies its own icon (see InitializeViewData), it takes precedence over one
    // derived from the value in PrepareViewInfoValue.
    if (HasEditIcon) {
        info->FolderIconIndex = EditIconIndex;
        info->FolderIconOverlay = EditIconOverlay;
    }
    const TRect client = info->ClientRect;
    // Uses the base class's text rectangle, not the shifted one, so the icon sits where unshifted
    // text would begin, one pixel in.
    const int left = client.Left + TcxCustomDropDownEditViewData::TextRectangle().Left + 1;
    // Centres the icon vertically: a client height of 22 with an icon size of 16 puts it 3 pixels
    // below the top.
    info->FolderIconOrigin = {left, client.Top + (client.Height() - kIconSize) / 2};
}

void TcxShellComboBoxViewData::PrepareViewInfoValue(const Variant& value, TcxCustomEditViewInfo& viewInfo)
{
    TcxCustomDropDownEditViewData::PrepareViewInfoValue(value, viewInfo);
    auto* info = dynamic_cast<TcxShellComboBoxViewInfo*>(&viewInfo);
    // With an edit icon already set there is no namespace lookup for the value.
    if (!info || HasEditIcon) return;
    const TcxShellFolderDisplay display =
        static_cast<TcxCustomShellComboBoxProperties*>(Properties)->DisplayInfoOfValue(value, false);
    info->FolderIconIndex = display.IconIndex;
    info->FolderIconOverlay = display.Overlay;
}

QString TcxShellComboBoxViewData::DisplayTextForValue(const Variant& value)
{
    // Uses the current focus, so the text follows the ShowFullPath setting.
    return static_cast<TcxCustomShellComboBoxProperties*>(Properties)->DisplayInfoOfValue(value, Focused).Text;
}

TSize TcxShellComboBoxViewData::ContentSize(TcxCanvas& canvas, const Variant& value, const TcxEditSizeProperties& params)
{
    TSize size = TcxCustomDropDownEditViewData::ContentSize(canvas, value, params);
    // The content is always at least as tall as the icon.
    size.cy = std::max(size.cy, int(kIconSize));
    return size;
}

// ---- the popup tree -------------------------------------------------------------------------

// Keys and mouse releases in the tree, seen before the tree handles them.
class TcxPopupShellTreeView::InputFilter : public QObject {
public:
    InputFilter(TcxPopupShellTreeView* tree, QObject* parent) : QObject(parent), m_tree(tree) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Returning true swallows the event, so a key or click the popup acts on never reaches the
        // tree.
        bool used = false;
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            platform::Guarded([&] { used = m_tree->HandlePopupKey(key->key(), key->modifiers()); });
        } else if (event->type() == QEvent::MouseButtonRelease && watched == m_tree->InnerTreeView().View()->viewport()) {
            // The viewport's release goes on to the view, in the view's coordinates: only the
            // viewport's own is taken.
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint at = mouse->position().toPoint();
            platform::Guarded([&] { used = m_tree->HandlePopupMouseUp(mouse->button(), at); });
        }
        // Events the popup leaves alone go on to the default handling.
        return used || QObject::eventFilter(watched, event);
    }

private:
    TcxPopupShellTreeView* m_tree;
};

void TcxPopupShellTreeView::AfterConstruction()
{
    TcxShellTreeView::AfterConstruction();
    QTreeView* view = InnerTreeView().View();
    // One filter is installed on the view, which receives keys, and on its viewport, which
    // receives mouse events.
    auto* filter = new InputFilter(this, this);  // Qt child of the tree
    view->installEventFilter(filter);
    view->viewport()->installEventFilter(filter);
}

void TcxPopupShellTreeView::ClosePopupWithCode(TcxPopupCloseReason code)
{
    // Without a linked combo box, the close request does nothing.
    if (m_combo) m_combo->ClosePopupWithReason(this, code);
}

bool TcxPopupShellTreeView::HandlePopupKey(int key, Qt::KeyboardModifiers modifiers)
{
    const bool alt = modifiers & Qt::AltModifier;
    // Enter with no modifier accepts only when a node is selected; otherwise the tree gets the
    // key.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
        !(modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
        if (!InnerTreeView().Selected()) return false;
        ClosePopupWithCode(pcrAccept);
        return true;
    }
    if (key == Qt::Key_Escape) {
        ClosePopupWithCode(pcrCancel);
        return true;
    }
    // Alt+Up, Alt+Down and F4 without Alt all toggle the popup, closing it with pcrToggle.
    if ((alt && (key == Qt::Key_Up || key == Qt::Key_Down)) || (key == Qt::Key_F4 && !alt)) {
        ClosePopupWithCode(pcrToggle);
        return true;
    }
    return false;
}

bool TcxPopupShellTreeView::HandlePopupMouseUp(Qt::MouseButton button, QPoint viewportPoint)
{
    // With right-click select on, only the right button chooses; any other button is left to the
    // tree.
    const Qt::MouseButton choosing = RightClickSelect() ? Qt::RightButton : Qt::LeftButton;
    if (button != choosing) return false;
    QTreeView* view = InnerTreeView().View();
    const QModelIndex index = view->indexAt(viewportPoint);
    // The item's own rectangle: a click on the expand button only expands.
    if (!index.isValid() || !view->visualRect(index).contains(viewportPoint)) return false;
    ClosePopupWithCode(pcrAccept);
    return false;  // the tree still sees the release
}

// ---- the edit -------------------------------------------------------------------------------

TcxCustomShellComboBox::~TcxCustomShellComboBox()
{
    // The root's callback captures this edit, so it is cleared before the edit goes away.
    // Unlinking both views clears any link back to this edit that they still hold.
    BeforeDestruction();
    static_cast<TcxCustomShellComboBoxProperties&>(Properties()).Root().OnResolved = nullptr;
    SetShellListView(nullptr);
    SetShellTreeView(nullptr);
}

void TcxCustomShellComboBox::InitializeEdit()
{
    TcxCustomPopupEdit::InitializeEdit();
    // Choosing an item in the incremental search list goes to SearchNodeChosen.
    if (LookupData()) LookupData()->OnItemSelected = [this] { SearchNodeChosen(); };
    // The edit follows the root of its own properties (a repository item's are shared, and
    // outlive it): the popup tree takes it and the value is shown anew.
    auto& own = static_cast<TcxCustomShellComboBoxProperties&>(Properties());
    // When the root resolves, the tree takes the new settings, the popup control is claimed again
    // unless the properties belong to a repository item, and the value is shown anew unless the
    // user has changed it since entering.
    own.Root().OnResolved = [this](platform::TObject*) {
        ApplyPopupSettings();
        if (!RepositoryItem()) ClaimPopupControl();
        if (!ModifiedAfterEnter()) SyncDisplayFromEditValue();
    };
    own.Root().OnRootChange = [this](platform::TObject*) { PropertiesRootChanged(); };
    // The tree is created only once, and only when a popup window exists.
    if (!PopupWindow() || m_popupTree) return;
    m_popupTree = platform::CreateHeld<TcxPopupShellTreeView>(PopupWindow());
    m_popupTree->SetVisible(false);
    m_popupTree->SetComboBox(this);
    m_popupTree->Options().SetShowNonFolders(false);
    // Every selection change in the tree goes to PopupNodeChanged, which shows the folder only
    // while the popup is open and unlocked.
    m_popupTree->OnChange = [this](platform::TObject*) { PopupNodeChanged(m_popupTree->InnerTreeView().Selected()); };
    m_popupTree->OnAddFolder = [this](platform::TObject*, const TcxShellFolder& folder, bool& canAdd) {
        ForwardAddFolder(folder, canAdd);
    };
    // The settings reach the tree before it becomes the popup control, and the value is shown
    // last, against the settled root.
    ApplyPopupSettings();
    ClaimPopupControl();
    SyncDisplayFromEditValue();
}

void TcxCustomShellComboBox::ForwardAddFolder(const TcxShellFolder& folder, bool& canAdd)
{
    const auto& own = static_cast<const TcxCustomShellComboBoxProperties&>(Properties());
    // The edit's own handler is asked first.
    if (own.OnAddFolder) own.OnAddFolder(this, folder, canAdd);
    // A repository item's filter is asked too, for what the edit's own let through.
    const TcxCustomShellComboBoxProperties& effective = ShellProperties();
    // The repository item's handler runs only when it is a different object and only if the folder
    // is still allowed.
    if (canAdd && RepositoryItem() && &effective != &own && effective.OnAddFolder) effective.OnAddFolder(this, folder, canAdd);
}

void TcxCustomShellComboBox::ApplyPopupSettings()
{
    if (!m_popupTree) return;
    TcxCustomShellComboBoxProperties& p = ShellProperties();
    TcxInnerShellTreeView& inner = m_popupTree->InnerTreeView();
    const TcxPopupShellTreeViewOptions options = p.TreeViewOptions();
    // Each option bit is copied onto the inner tree.
    inner.TreeOptions().SetContextMenus(options & tvoContextMenus);
    // Only a change of what is shown lists the tree anew: the folders opened stay open otherwise.
    TcxShellTreeViewOptions& shown = inner.TreeOptions();
    if (shown.ShowHidden() != bool(p.ViewOptions() & scvoShowHidden)) shown.SetShowHidden(p.ViewOptions() & scvoShowHidden);
    if (shown.ShowNonFolders() != bool(p.ViewOptions() & scvoShowFiles)) shown.SetShowNonFolders(p.ViewOptions() & scvoShowFiles);
    inner.TreeOptions().SetShowToolTip(options & tvoShowToolTip);
    inner.SetShowInfoTips(options & tvoShowInfoTips);
    m_popupTree->SetRightClickSelect(options & tvoRightClickSelect);
    inner.SetShowRoot(options & tvoShowRoot);
    inner.SetShowButtons(options & tvoShowButtons);
    inner.SetShowLines(options & tvoShowLines);
    inner.SetHotTrack(options & tvoHotTrack);
    // The root is given to the tree only when it differs, so a matching root does not rebuild the
    // tree.
    if (p.Root().IsValid() && !SamePidl(inner.TreeRoot().Pidl(), p.Root().Pidl()))
        inner.TreeRoot().AssignRootPidl(p.Root().Pidl());
}

void TcxCustomShellComboBox::ClaimPopupControl()
{
    if (!m_popupTree) return;
    TcxCustomShellComboBoxProperties& p = ShellProperties();
    // Nobody needs to hear that the tree is the popup control again.
    if (p.PopupControl() == m_popupTree) return;
    // Changes are locked for the assignment, and the guard unlocks them, passing false, on
    // leaving.
    p.LockChanges();
    const auto unlock = qScopeGuard([&p] { p.UnlockChanges(false); });
    p.SetPopupControl(m_popupTree);
}

void TcxCustomShellComboBox::HandlePropertiesChange(TcxCustomEditProperties* properties)
{
    TcxCustomPopupEdit::HandlePropertiesChange(properties);
    // The base reacts first; the tree then takes the changed settings.
    ApplyPopupSettings();
    // A repository item's popup control is the tree of the box dropping down: every box sharing
    // the item hears of its changes, also while another's tree is open.
    if (!RepositoryItem()) ClaimPopupControl();
}

void TcxCustomShellComboBox::InitializeViewData(TcxCustomEditViewData& viewData)
{
    TcxCustomPopupEdit::InitializeViewData(viewData);
    if (auto* shell = dynamic_cast<TcxShellComboBoxViewData*>(&viewData)) {
        // HasEditIcon makes PrepareViewInfoValue skip the lookup, so the painted icon is the
        // edit's own m_iconIndex and m_overlay.
        shell->HasEditIcon = true;
        shell->EditIconIndex = m_iconIndex;
        shell->EditIconOverlay = m_overlay;
    }
}

void TcxCustomShellComboBox::AdjustInnerEditBounds()
{
    TcxCustomPopupEdit::AdjustInnerEditBounds();
    // With fast search on there is no icon, so the line edit keeps the base bounds.
    if (!InnerLineEdit() || ShellProperties().FastSearch()) return;
    constexpr int extent = TcxShellComboBoxViewData::kIconExtent;
    platform::TControl* line = InnerLineEdit();
    const TRect client = EditViewInfo().ClientRect;
    if (line->Left() != client.Left) return;  // already moved past the icon
    // The width never goes below 0: a client width of 10 with an extent of 20 gives 0.
    line->SetBounds(client.Left + extent, line->Top(), std::max(0, client.Width() - extent), line->Height());
}

void TcxCustomShellComboBox::SetCurrentPidl(const TItemIDList& pidl)
{
    // Returns only when the folder is the same and its nil state matches too; any other change is
    // passed on to the linked views.
    if (SamePidl(pidl, m_currentPidl) && pidl.IsNil() == m_currentPidl.IsNil()) return;
    m_currentPidl = pidl;
    NotifyLinkedViews();
}

void TcxCustomShellComboBox::ShowFolder(const TItemIDList& pidl, const QString& textWithoutFolder)
{
    TcxCustomShellComboBoxProperties& p = ShellProperties();
    QString text = textWithoutFolder;
    // A folder shows its path text and icon; with no folder, the given text is shown with no icon.
    if (!pidl.IsNil()) {
        text = PidlToPathText(pidl, p.ShowsFullPath(EditFocused()));
        std::tie(m_iconIndex, m_overlay) = ShellSmallIconAndOverlay(pidl);
    } else {
        m_iconIndex = m_overlay = -1;
    }
    // Fast search never shows an icon, even for a resolved folder.
    if (p.FastSearch()) m_iconIndex = m_overlay = -1;
    {
        // Showing a folder is no edit of the user's: the popup's close or a typed path decides.
        SaveModifiedState();
        // The modified state is restored on leaving the block, so displaying a folder never marks
        // the edit as changed.
        const auto restore = qScopeGuard([this] { RestoreModifiedState(); });
        ShowDisplayValue(Variant(text));
    }
    // The icon and overlay reach the painting through the view info: a folder of the same name
    // changes no text, so the view info is calculated again here.
    RefreshAtCursor();
    Invalidate();
}

void TcxCustomShellComboBox::SyncDisplayFromEditValue()
{
    TcxCustomShellComboBoxProperties& p = ShellProperties();
    const Variant value = EditValue();
    TItemIDList pidl;
    // No value shows the root (resolved first if needed) with empty text. Any other value is
    // parsed, and one that does not resolve keeps its raw text with no folder.
    if (IsNoValue(value)) {
        if (!p.Root().IsValid()) p.Root().ResolveRoot();
        pidl = p.Root().Pidl();
    } else {
        pidl = p.EditValueToPidl(value);
    }
    SetCurrentPidl(pidl);
    ShowFolder(pidl, IsNoValue(value) ? QString() : value.ToString());
}

bool TcxCustomShellComboBox::ShowsAnotherFormWhileFocused() const
{
    // Only sfpNotFocused shows different text while focused.
    return ShellProperties().ShowFullPath() == TcxShellComboBoxShowFullPath::sfpNotFocused;
}

// Builds a path of display names from a marker. The root marker is used when relative storing is
// on and the folder lies under the root; otherwise the desktop marker is used. Each level binds
// its child and adds that child's name, for example the root marker followed by "/A/B". The walk
// stops early if a bind gives no folder.
QString TcxCustomShellComboBox::MarkerPathOf(const TItemIDList& pidl) const
{
    TcxCustomShellComboBoxProperties& p = ShellProperties();
    const bool fromRoot = p.StoreRelativePath() && p.Root().IsValid() && PidlStartsWith(p.Root().Pidl(), pidl);
    QString path = fromRoot ? cxShellRootPathMarker : cxShellDesktopPathMarker;
    IShellFolderPtr folder = fromRoot ? p.Root().ShellFolder() : DesktopShellFolder();
    // Under the root, the root's own levels are dropped, so only the levels below it are named.
    TItemIDList rest = fromRoot ? PidlWithoutFirst(pidl, PidlDepth(p.Root().Pidl())) : pidl;
    while (folder && !rest.IsEmpty()) {
        const TItemIDList child = PidlFirstItem(rest);
        path += u'/' + ItemDisplayName(*folder, child);
        folder = folder->BindToObject(child);
        rest = PidlWithoutFirst(rest, 1);
    }
    return path;
}

// Gives the text stored for a folder. The root itself, with relative storing on, is stored as
// empty text; a folder under the root becomes its rest, so root "/data" and "/data/x/y" give
// "x/y". Any other folder is stored as its absolute path.
QString TcxCustomShellComboBox::StoredTextOfPidl(const TItemIDList& pidl) const
{
    TcxCustomShellComboBoxProperties& p = ShellProperties();
    if (p.StoreRelativePath() && p.Root().IsValid() && SamePidl(pidl, p.Root().Pidl())) return {};
    const QString path = PidlToFileSystemPath(pidl);
    // A folder the path would not give back (a folder of the desktop's own) keeps its names.
    if (path.isEmpty() || !SamePidl(ParseShellName(path), pidl)) return MarkerPathOf(pidl);
    QString rest;
    if (p.StoreRelativePath() && RelativeBelow(PidlToFileSystemPath(p.Root().Pidl()), path, rest)) return rest;
    return path;
}

void TcxCustomShellComboBox::SetEditValueFromPidl(const TItemIDList& pidl, const QString& text)
{
    // A nil folder changes no value: it is only shown, with the given text.
    if (pidl.IsNil()) {
        SetCurrentPidl(pidl);
        ShowFolder(pidl, text);
        return;
    }
    const QString stored = StoredTextOfPidl(pidl);
    // An edit value that is not a string always counts as changed.
    const bool changed = !platform::VarIsStr(EditValue()) || EditValue().ToString() != stored;
    SetCurrentPidl(pidl);
    if (changed) {
        // Only a changed text is stored; an unchanged one just refreshes the display directly.
        StoreEditValue(Variant(stored), true);
    } else {
        ShowFolder(pidl, text);
    }
}

// Resolves in this order: empty text gives the root; the text shown for the current folder gives
// that folder; then the text is parsed as a typed path; last, a visible tree node with that text
// is looked up.
TItemIDList TcxCustomShellComboBox::ResolveDisplayText(const QString& text) const
{
    TcxCustomShellComboBoxProperties& p = ShellProperties();
    if (!p.Root().IsValid()) p.Root().ResolveRoot();
    if (text.isEmpty()) return p.Root().Pidl();
    // The name shown for the current folder stands for it.
    if (!m_currentPidl.IsNil() && text == PidlToPathText(m_currentPidl, p.ShowsFullPath(EditFocused())))
        return m_currentPidl;
    const TItemIDList typed = ParseTypedPath(text, p.Root(), p.ViewFlags(), true);
    return typed.IsNil() ? FindNodeByText(text) : typed;
}

void TcxCustomShellComboBox::CheckDisplayValue(Variant& value, QString& errorText, bool& error)
{
    TcxCustomPopupEdit::CheckDisplayValue(value, errorText, error);
    // The base check runs first; only text that passes it but names no folder gets the not-found
    // error.
    if (error || !ResolveDisplayText(value.ToString()).IsNil()) return;
    error = true;
    errorText = LoadLocalizedString(cxSShellFolderNotFound).arg(value.ToString());
}

void TcxCustomShellComboBox::ApplyDisplayValue(const Variant& value)
{
    const QString text = IsNoValue(value) ? QString() : value.ToString();
    // No value resolves through empty text to the root.
    SetEditValueFromPidl(ResolveDisplayText(text), text);
}

void TcxCustomShellComboBox::HandleKeyPress(QChar& key)
{
    // While the popup is open, the popup edit handles the key.
    if (IsPopupOpen()) return TcxCustomPopupEdit::HandleKeyPress(key);
    if (ShellProperties().IncrementalSearch()) RefreshSearchNodes();
    // This calls the drop-down base directly, so TcxCustomPopupEdit's own key handling is skipped
    // while the popup is closed.
    TcxDropDownEditBase::HandleKeyPress(key);
}

int TcxCustomShellComboBox::LookupItemCount() const
{
    // Without incremental search the list is always empty.
    return ShellProperties().IncrementalSearch() ? int(m_searchNodes.size()) : 0;
}

QString TcxCustomShellComboBox::LookupItemText(int index) const { return m_searchNodes.at(std::size_t(index)).Text; }

// Rebuilds the search list from the tree's visible nodes.
void TcxCustomShellComboBox::RefreshSearchNodes()
{
    m_searchNodes.clear();
    if (m_popupTree) {
        TcxInnerShellTreeView& inner = m_popupTree->InnerTreeView();
        // The first level is offered before the popup was ever shown, as the popup shows it.
        if (TcxShellTreeNode* first = inner.RootNode(); first && !inner.IsExpanded(first)) {
            // Expanding under m_nodeChangeLocked makes PopupNodeChanged ignore the selection
            // changes this causes.
            const QScopedValueRollback locked(m_nodeChangeLocked, true);
            inner.SetExpanded(first, true);
        }
        for (const TcxShellTreeNode* node : inner.VisibleNodes()) m_searchNodes.push_back({node->Id(), node->Text});
    }
    // The lookup data is told to re-read the list in every case, including when there is no tree
    // and the list is empty.
    if (LookupData()) LookupData()->ItemsChanged();
}

void TcxCustomShellComboBox::SearchNodeChosen()
{
    const int key = LookupData() ? LookupData()->CurrentKey() : -1;
    // A stale key, a missing tree or a node that has since gone does nothing; TryBeginEditing must
    // also succeed before the value is set.
    if (key < 0 || key >= int(m_searchNodes.size()) || !m_popupTree) return;
    TcxInnerShellTreeView& inner = m_popupTree->InnerTreeView();
    const TcxShellTreeNode* node = inner.NodeOfId(m_searchNodes[std::size_t(key)].Id);
    if (!node || !TryBeginEditing()) return;
    SetEditValueFromPidl(inner.NodeFolderPidl(node), QString());
    SelectWholeText();
}

TItemIDList TcxCustomShellComboBox::FindNodeByText(const QString& text) const
{
    if (!m_popupTree) return {};
    const TcxInnerShellTreeView& inner = m_popupTree->InnerTreeView();
    std::vector<TcxShellTreeNode*> nodes = inner.VisibleNodes();
    // The selected node is checked first, so it wins a tie among equal names.
    if (TcxShellTreeNode* selected = inner.Selected()) nodes.insert(nodes.begin(), selected);
    // Every node is tried case-sensitively before any is tried case-insensitively: with "Docs" and
    // "docs", the text "docs" picks "docs".
    for (const Qt::CaseSensitivity sensitivity : {Qt::CaseSensitive, Qt::CaseInsensitive})
        for (const TcxShellTreeNode* node : nodes)
            if (node->Text.compare(text, sensitivity) == 0) return inner.NodeFolderPidl(node);
    return {};
}

void TcxCustomShellComboBox::NotifyLinkedViews()
{
    // Skipped while already notifying, while handling a linked view's own report, and when there
    // is no current folder.
    if (m_notifyingLinked || m_notifiedByLinked || m_currentPidl.IsNil()) return;
    const QScopedValueRollback notifying(m_notifyingLinked, true);
    if (m_treeView) m_treeView->InnerTreeView().NavigateToPidl(m_currentPidl);
    if (m_listView) m_listView->SyncFromLinked(m_currentPidl);
    SyncPopupTree();
}

void TcxCustomShellComboBox::SyncPopupTree()
{
    // The popup tree follows the current folder only while the popup is open.
    if (m_currentPidl.IsNil() || !m_popupTree || !IsPopupOpen()) return;
    m_popupTree->InnerTreeView().NavigateToPidl(m_currentPidl);
}

void TcxCustomShellComboBox::LinkedViewFolderChanged(const TItemIDList& absolute)
{
    if (m_notifyingLinked || m_notifiedByLinked) return;
    TItemIDList pidl = absolute;
    // A folder outside the root is ignored; the check takes the list by reference.
    if (!CheckPidlInRoot(pidl, ShellProperties().Root(), false, true)) return;
    {
        // The flag makes the NotifyLinkedViews call inside SetEditValueFromPidl return at once.
        const QScopedValueRollback notified(m_notifiedByLinked, true);
        SetEditValueFromPidl(pidl, QString());
    }
    // The other linked view follows too (the one that moved is there already).
    NotifyLinkedViews();
}

void TcxCustomShellComboBox::SetShellListView(TcxCustomShellListView* view)
{
    if (view == m_listView) return;
    // The old view is unlinked only if it still points to this edit.
    if (m_listView && m_listView->InnerListView().ComboBoxLink() == this)
        m_listView->InnerListView().SetComboBoxLink(nullptr);
    m_listView = view;
    if (view) view->InnerListView().SetComboBoxLink(this);
}

void TcxCustomShellComboBox::SetShellTreeView(TcxCustomShellTreeView* view)
{
    if (view == m_treeView) return;
    if (m_treeView && m_treeView->InnerTreeView().ComboBoxLink() == this)
        m_treeView->InnerTreeView().SetComboBoxLink(nullptr);
    m_treeView = view;
    if (view) view->InnerTreeView().SetComboBoxLink(this);
}

void TcxCustomShellComboBox::PropertiesRootChanged()
{
    // Does nothing while a root exchange is already running or while the component is loading.
    if (m_exchangingRoot || (ComponentState() & platform::csLoading)) return;
    const QScopedValueRollback exchanging(m_exchangingRoot, true);
    const TcxShellComboBoxRoot& root = ShellProperties().Root();
    // A view already at the root keeps what it shows.
    const auto differs = [&root](const TcxCustomShellRoot& other) {
        return other.BrowseFolder() != root.BrowseFolder() || other.CustomPath() != root.CustomPath();
    };
    {
        // What the views report while they take the root is not the user's choice.
        const QScopedValueRollback quiet(m_notifiedByLinked, true);
        // Views whose browse folder and custom path already match keep what they show.
        if (m_listView && differs(m_listView->InnerListView().ListRoot()))
            m_listView->InnerListView().ListRoot().AssignWithoutNotify(&root);
        if (m_treeView && differs(m_treeView->InnerTreeView().TreeRoot()))
            m_treeView->InnerTreeView().TreeRoot().AssignWithoutNotify(&root);
    }
    // The views show the box's folder when it lies under the new root; else they stay at the root.
    if (root.IsValid() && PidlStartsWith(root.Pidl(), m_currentPidl)) NotifyLinkedViews();
}

void TcxCustomShellComboBox::LinkedViewRootChanged(const TcxCustomShellRoot& root)
{
    // Ignores the echo caused by a root exchange that is already running.
    if (m_exchangingRoot) return;
    {
        const QScopedValueRollback exchanging(m_exchangingRoot, true);
        // Copies the linked view's root under the exchange flag.
        ShellProperties().Root().AssignWithoutNotify(&root);
    }
    // Runs once the flag is cleared, so the new root also reaches the other linked view.
    PropertiesRootChanged();
}

// The box can drop down only when the popup tree exists.
bool TcxCustomShellComboBox::CanDropDown() const { return m_popupTree != nullptr; }

platform::TControl* TcxCustomShellComboBox::PopupFocusedControl()
{
    // Focus goes to the inner tree when there is one, and to the base's choice otherwise.
    return m_popupTree ? &m_popupTree->InnerTreeView() : TcxCustomPopupEdit::PopupFocusedControl();
}

void TcxCustomShellComboBox::InitializePopup()
{
    ApplyPopupSettings();
    ClaimPopupControl();
    // The tree opens listed anew (the folders, or the filters, may have changed since), with the
    // folders opened in it still open.
    if (m_popupTree) {
        TcxInnerShellTreeView& inner = m_popupTree->InnerTreeView();
        inner.RebuildTree();
        // Until the way to the current folder is listed the tree stands at its root: a tree with no
        // current row would make its first row current on taking the focus, as if the user chose it.
        if (TcxShellTreeNode* first = inner.RootNode(); first && !inner.Selected()) {
            const QScopedValueRollback locked(m_nodeChangeLocked, true);
            inner.Select(first);
        }
    }
    // The base runs last, after the tree has been listed and a row made current.
    TcxCustomPopupEdit::InitializePopup();
}

void TcxCustomShellComboBox::ConfigurePopupWindow()
{
    TcxCustomPopupEdit::ConfigurePopupWindow();
    // Whether the popup can be resized comes from the DropDownSizeable setting.
    PopupWindow()->SetSizeable(ShellProperties().DropDownSizeable());
}

void TcxCustomShellComboBox::PopupWindowShown()
{
    {
        // The tree shows the current folder; that is no choice of the user's.
        const QScopedValueRollback locked(m_nodeChangeLocked, true);
        TcxInnerShellTreeView& inner = m_popupTree->InnerTreeView();
        // Expands the first level and moves to the current folder under the lock, so neither
        // counts as a node change.
        if (TcxShellTreeNode* first = inner.RootNode()) inner.SetExpanded(first, true);
        SyncPopupTree();
    }
    // The base runs after the tree is positioned.
    TcxCustomPopupEdit::PopupWindowShown();
}

void TcxCustomShellComboBox::PopupNodeChanged(TcxShellTreeNode* node)
{
    // Ignores changes while locked, changes with no node, and changes while the popup is closed.
    if (m_nodeChangeLocked || !node || !IsPopupOpen()) return;
    TcxInnerShellTreeView& inner = m_popupTree->InnerTreeView();
    // The tree going to the current folder, or back to its last selection, as the levels arrive
    // from the worker is no choice of the user's either. (The user's choice ends that way: the
    // tree sees to it.)
    if (inner.Navigating()) return;
    // The folder under the cursor is shown while the popup is open; closing decides.
    ShowFolder(inner.NodeFolderPidl(node), QString());
}

void TcxCustomShellComboBox::PopupWindowClosed()
{
    // The reason and the selected node are read before the base closes the popup.
    const TcxPopupCloseReason reason = CloseReason();
    TcxShellTreeNode* node = m_popupTree ? m_popupTree->InnerTreeView().Selected() : nullptr;
    // A press on the editor's own drop-down button closes the popup as a toggle does.
    const bool byOwnButton = reason == pcrUnknown && PopupWindow() && PopupWindow()->JustClosed();
    TcxCustomPopupEdit::PopupWindowClosed();
    // Accept, Tab, toggle and the editor's own button apply the node; any other close restores the
    // display from the edit value, undoing the previews.
    const bool applies = reason == pcrAccept || reason == pcrTab || reason == pcrToggle || byOwnButton;
    if (applies && node && TryBeginEditing()) {
        SetEditValueFromPidl(m_popupTree->InnerTreeView().NodeFolderPidl(node), QString());
        // The edit is marked as modified, so a later root resolve does not overwrite the chosen
        // folder.
        AssignModifiedAfterEnter(true);
        SelectWholeText();
    } else {
        SyncDisplayFromEditValue();
    }
}

const platform::TObject::TClass* TcxFilterShellComboBoxHelper::TClass::EditClassForFilter() const
{
    // Filters use TcxShellComboBox as the editor for this helper.
    return TcxShellComboBox::StaticClass();
}

platform::TUnitInitialization cxShellComboBoxUnit()
{
    return {"cxShellComboBox",
            [] {
                // Registers the properties class under its repository item name together with the
                // filter helper; the second callback unregisters the same pair.
                RegisterEditorUnit(TcxShellComboBoxProperties::StaticClass(), scxSEditRepositoryShellComboBoxItem,
                                   TcxFilterShellComboBoxHelper::StaticClass());
            },
            [] {
                UnregisterEditorUnit(TcxShellComboBoxProperties::StaticClass(), TcxFilterShellComboBoxHelper::StaticClass());
            }};
}

}  // namespace cx
