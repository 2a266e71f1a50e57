// What the shell list and tree views build their Qt views from: an item view that hands its input
// to the control, and the filter that answers drags from other programs through the view's drop
// target (DropEffectAt, Drop).
#pragma once

#include "controls/core/cxLookAndFeelPainters.h"
#include "controls/shell/cxShellControls.h"

#include "platform/ApplicationCore.h"
#include "platform/StdCtrls_Routing.h"

#include <QDropEvent>
#include <QHeaderView>
#include <QGuiApplication>
#include <QObject>

namespace cx::detail {

template <class Base>
class ShellItemView : public platform::Routed<Base> {
public:
    using platform::Routed<Base>::Routed;
    // The platform handling of input the control passed on.
    void Route(QEvent* e)
    {
        if (!platform::IsMouseInput(e->type()) && e->type() != QEvent::Wheel) {
            this->Handle(e);
            return;
        }
        const bool was = this->m_pass;
        this->m_pass = true;
        Base::viewportEvent(e);
        this->m_pass = was;
    }

protected:
    bool viewportEvent(QEvent* e) override
    {
        if (!this->m_pass && platform::IsTranslatedInput(e->type())) {
            e->ignore();
            return true;  // the control's: it comes back through Route
        }
        return Base::viewportEvent(e);
    }
};

// A drag of the platform over a view: whether the view takes it (a shell drag it can drop) and, with
// `drop`, the drop itself.
template <class View>
bool AnswerShellDrag(View& view, platform::TObject* source, int x, int y, bool drop)
{
    const auto* shell = dynamic_cast<const TcxShellDragObject*>(source);
    if (!shell) return false;
    const unsigned keys = DropKeyState(QGuiApplication::keyboardModifiers());
    const std::uint32_t effect =
        drop ? view.Drop(shell->Data(), keys, {x, y}) : view.DropEffectAt(shell->Data(), keys, {x, y});
    return effect != DROPEFFECT_NONE;
}

template <class View>
class ShellDropFilter : public QObject {
public:
    explicit ShellDropFilter(View* owner) : QObject(owner), m_owner(owner) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::DragLeave) {
            platform::Guarded([&] { m_owner->ReleaseDropTarget(); });
            return true;
        }
        if (e->type() != QEvent::DragEnter && e->type() != QEvent::DragMove && e->type() != QEvent::Drop) return false;
        auto* drop = static_cast<QDropEvent*>(e);
        const QPoint p = drop->position().toPoint();
        const unsigned keys = DropKeyState(drop->modifiers());
        std::uint32_t effect = DROPEFFECT_NONE;
        platform::Guarded([&] {
            if (e->type() == QEvent::Drop) {
                effect = m_owner->Drop(*drop->mimeData(), keys, {p.x(), p.y()});
                m_owner->ReleaseDropTarget();
            } else {
                effect = m_owner->DropEffectAt(*drop->mimeData(), keys, {p.x(), p.y()});
            }
        });
        if (effect == DROPEFFECT_NONE) {
            drop->ignore();
            return true;
        }
        drop->setDropAction(effect == DROPEFFECT_COPY   ? Qt::CopyAction
                            : effect == DROPEFFECT_MOVE ? Qt::MoveAction
                                                        : Qt::LinkAction);
        drop->accept();
        return true;
    }

private:
    View* m_owner;
};

// The list's column header drawn by a look-and-feel painter (Qt's own drawing without one): a
// section is pressed while the mouse holds it, hot under the mouse when sections can be clicked
// and none has an image, disabled with the control; the sort mark points up for an ascending
// and down for a descending order. The area right of the last column is an empty section.
class ShellHeaderView : public QHeaderView {
public:
    struct Look {
        TcxCustomLookAndFeelPainterClass Painter = nullptr;
        const platform::TFont* Font = nullptr;
        bool Enabled = true;
    };
    using LookSource = std::function<Look()>;
    ShellHeaderView(QWidget* parent, LookSource look);

    // The state a section is painted in; -1 stands for the empty area after the last column.
    TcxButtonState SectionState(int logicalIndex) const;
    int PressedSection() const { return m_pressed; }
    // The section painted alone into an image of its size.
    QImage SectionImage(int logicalIndex) const;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    bool HotTracks() const;
    QImage PaintedSection(const Look& look, QSize size, int logicalIndex) const;

    LookSource m_look;
    int m_pressed = -1;
    int m_hot = -1;
};

}  // namespace cx::detail
