// Middle-button panning and the automatic start of the platform's drag.
#include "controls/core/cxControls_p.h"

namespace cx {

TcxPanning::TcxPanning(TcxControl* control) : m_control(control) {}
TcxPanning::~TcxPanning() { End(); }
void TcxPanning::End() { m_active = false; }
bool TcxPanning::eventFilter(QObject*, QEvent*) { return false; }

void TcxControl::StartPanning() {}

void TcxControl::StartAutomaticDrag() {}

}  // namespace cx
