#include "controls/edit/cxEdit_Session.h"

#include <QLoggingCategory>
#include <QScopeGuard>

#include <algorithm>

namespace cx {

namespace {
Q_LOGGING_CATEGORY(lcEditSession, "qelsim.edit.session", QtWarningMsg)
}  // namespace

bool TcxEditSession::Apply(TcxEditChange change)
{
    const QString before = m_client.SessionText();
    const int size = int(before.size());
    change.Start = std::clamp(change.Start, 0, size);
    change.Length = std::clamp(change.Length, 0, size - change.Start);
    if (change.ByUser() && !change.PermissionSettled && !m_client.SessionMayEdit(change)) return false;
    TcxEditOutcome outcome;
    if (!m_client.SessionApplyRules(change, outcome)) return false;
    const bool changed = outcome.Text != before;
    {
        ++m_writing;
        const QScopeGuard done([this] { --m_writing; });
        m_client.SessionWrite(change, outcome);
    }
    if (changed) m_client.SessionChanged(change);
    return true;
}

bool TcxEditSession::ReplaceAll(const QString& text, TcxEditOrigin origin)
{
    TcxEditChange change;
    change.Length = int(m_client.SessionText().size());
    change.Text = text;
    change.Origin = origin;
    return Apply(change);
}

void TcxEditSession::NoteUnroutedChange(const QString& where)
{
    ++m_unrouted;
    qCDebug(lcEditSession) << "a text change bypassed the edit session:" << where;
}

}  // namespace cx
