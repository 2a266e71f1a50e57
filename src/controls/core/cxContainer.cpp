// The container control: state styles, view info, painting, the inner control and the refresh.
#include "controls/core/cxContainer.h"

namespace cx {

TcxContainer::TcxContainer(QWidget* parent) : TcxControl(parent)
{
    m_creating = true;
    m_creating = false;
}

TcxContainer::~TcxContainer()
{
    m_destroying = true;
    if (m_styles) m_styles->SetOnChanged(nullptr);
    m_styles.reset();
}

TcxContainerStyles& TcxContainer::Styles()
{
    if (!m_styles) {
        const bool creating = m_creating;
        m_creating = true;
        m_styles = StylesClass()->Create(this, StyleClass());
        m_styles->SetOnChanged([this](platform::TObject* sender) {
            StyleValuesChanged(static_cast<TcxContainerStyle*>(sender));
        });
        TcxContainerStyle& root = m_styles->NormalStyle();
        if (!IsEmbeddedInHost() && !root.HasAssignedValue(svColor)) SetParentColor(DefaultsToParentColor());
        if (!ParentColor()) {
            m_internalSetting = true;
            SetColor(platform::clWindow);
            m_internalSetting = false;
        }
        m_creating = creating;
    }
    return *m_styles;
}

bool TcxContainer::StoresStyleProperty(const QString& name, bool stateStyle)
{
    TcxContainerStyle& root = Style();
    if (stateStyle && !root.IsPublishedOnStateStyle(name)) return false;
    int index = 0;
    if (root.StyleValueIndexByName(name, index)) return !(index < 32 && (IgnoredStyleValues() & StyleValueBit(index)));
    return true;
}

void TcxContainer::StyleValuesChanged(TcxContainerStyle*)
{
    if (m_creating || IsBeingDestroyed()) return;
    if (ComponentState() & platform::csLoading) return;
    TcxContainerStyle& root = Style();
    m_internalSetting = true;
    if (!ParentColor() || root.HasAssignedValue(svColor)) SetColor(root.ColorForContainer());
    SetFont(root.ReadFont());
    m_internalSetting = false;
    if (root.HasAssignedValue(svFont)) SetParentFont(false);
}

}  // namespace cx
