// What the shell list and tree share: the drop effect the keys choose and the context menu.
#include "controls/shell/cxShellControls.h"

#include "platform/ApplicationCore.h"
#include "platform/Keys.h"

#include <QAbstractItemView>
#include <QMenu>
#include <QMimeData>

#include <algorithm>
#include <optional>

namespace cx {

TcxShellDragObject::TcxShellDragObject(platform::TControl* source, std::unique_ptr<QMimeData> data)
    : TBaseDragControlObject(source), m_data(std::move(data))
{
}

TcxShellDragObject::~TcxShellDragObject() = default;

bool ItemViewEditing(const QAbstractItemView& view)
{
    // An editor is a child of the viewport while it is open; a closed one is hidden at once.
    const QList<QWidget*> children = view.viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    return std::any_of(children.begin(), children.end(), [](const QWidget* child) { return !child->isHidden(); });
}

unsigned DropKeyState(Qt::KeyboardModifiers modifiers)
{
    unsigned keys = 0;
    if (modifiers & Qt::ShiftModifier) keys |= platform::MK_SHIFT;
    if (modifiers & Qt::ControlModifier) keys |= platform::MK_CONTROL;
    if (modifiers & Qt::AltModifier) keys |= platform::MK_ALT;
    return keys;
}

std::uint32_t ShellDropEffect(const TcxDragDropSettings& settings, unsigned keyState, std::uint32_t offered)
{
    const bool shift = keyState & platform::MK_SHIFT;
    const bool ctrl = keyState & platform::MK_CONTROL;
    const bool alt = keyState & platform::MK_ALT;
    std::uint32_t effect = settings.DefaultEffectMask();
    if ((ctrl && shift) || alt) effect = DROPEFFECT_LINK;
    else if (ctrl) effect = DROPEFFECT_COPY;
    else if (shift) effect = DROPEFFECT_MOVE;
    return effect & settings.AllowedEffectMask() & offered;
}

IShellFolderPtr ItemDropFolder(const IShellFolderPtr& parent, const TItemIDList& relative, bool container)
{
    if (!parent || !container || relative.IsNil()) return nullptr;
    // Asked of the parent now: the item's fetched details may still be on their way, and a folder
    // such as the trash refuses drops on what it holds.
    const std::optional<TSFGAOF> attributes = parent->GetAttributesOf(relative, SFGAO_DROPTARGET);
    if (!attributes || !(*attributes & SFGAO_DROPTARGET)) return nullptr;
    return parent->BindToObject(relative);
}

QMenu* PopupShellContextMenu(QWidget* parent, const IShellFolderPtr& folder, const std::vector<TItemIDList>& children,
                             QPoint screenPoint, std::function<void()> rename, std::function<void()> closed)
{
    if (!folder || children.empty()) return nullptr;
    const std::vector<TcxShellAction> actions = folder->ContextActions(children);
    if (actions.empty()) return nullptr;
    auto* menu = new QMenu(parent);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const TcxShellAction& action : actions) {
        QAction* entry = menu->addAction(action.Caption);
        const QString verb = action.Verb;
        QObject::connect(entry, &QAction::triggered, menu, [folder, children, verb, rename] {
            platform::Guarded([&] {
                if (verb == QLatin1String("rename")) {
                    if (rename) rename();
                } else {
                    folder->InvokeAction(verb, children);
                }
            });
        });
    }
    if (closed) QObject::connect(menu, &QMenu::aboutToHide, menu, [closed] { platform::Guarded(closed); });
    menu->popup(screenPoint);
    return menu;
}

}  // namespace cx
