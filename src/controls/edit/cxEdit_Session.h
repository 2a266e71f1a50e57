// The edit session: the one way a change of an editor's shown text goes in. Every road (a typed
// key, a paste, a drop, an input method's commit, the program, the mask's own writes) hands the
// session one change; the session asks the editor whether it may be made, lets the editor's rules
// shape it (letter case, length limit, list items, mask), has the editor write it and signals it
// once. The session knows no widget: the editor is its client.
//
// A value goes in the same way: whoever sets it (the program's EditValue, the editor's own change
// after a key, a spin or a pick, a silent store) passes one SetValue, whose road - the program's or
// a user's action under way - decides what the store does besides keeping the value.
#pragma once

#include "platform/Variants.h"

#include <QString>

#include <functional>

namespace cx {

// Where a change of the shown text comes from.
enum class TcxEditOrigin { eoTyped, eoPasted, eoDropped, eoComposed, eoProgram, eoMask };

// `Length` UTF-16 units from `Start` replaced by `Text`.
struct TcxEditChange {
    int Start = 0;
    int Length = 0;
    QString Text;
    TcxEditOrigin Origin = TcxEditOrigin::eoProgram;
    // The editing permission was asked already on the way in (a key filtered before it typed), or
    // is not the change's to ask (a paste the program makes into an editor without the focus).
    bool PermissionSettled = false;

    // A change the user makes, which the editing permission and the typing rules govern.
    bool ByUser() const { return Origin != TcxEditOrigin::eoProgram && Origin != TcxEditOrigin::eoMask; }
};

// What a change makes of the text and where the caret goes afterwards.
struct TcxEditOutcome {
    QString Text;
    int Caret = 0;
};

// How an edit leaves the editor through its commit.
enum class TcxEditCommitReason { ecrEnter, ecrExit, ecrHostPost, ecrDataUpdate, ecrPopupAccept, ecrImmediatePost };

// Whose write of the value is under way; it decides what a store does besides keeping the value.
enum class TcxEditValueRoad {
    // The program's (EditValue, a commit, Escape): leaves the editor unmodified and is the value
    // Escape comes back to.
    evrProgram,
    // A user's action (the clear key, a clipboard command): needs the editing permission and
    // marks the editor modified since it was entered.
    evrUser,
};

// Where the value stands against the data and the user's editing; each state holds the ones
// before it (an edit is a modification, a validated edit an edit).
enum class TcxEditValueState {
    evsUnmodified,  // the value is the data's
    evsModified,    // it differs from the data, but the user has not changed it since entering
    evsEdited,      // the user changed it since entering; what is shown is not validated yet
    evsValidated,   // the user changed it since entering, and what is shown passed validation
};

// The ways in to setting a value.
enum class TcxEditValueWrite {
    evwProgram,   // the EditValue setter: ignored under the edit-value lock, clicks locked meanwhile
    evwInternal,  // the editor's own change (a key's, a spin's, a date's): ignored under the lock
    evwSilent,    // a store that asks no lock (the spell checker's replacement)
};

// The editor's side of its session.
class IcxEditSessionClient {
public:
    virtual ~IcxEditSessionClient() = default;
    // The text shown now.
    virtual QString SessionText() const = 0;
    // Whether the user may change the text now (read-only state, data, OnEditing).
    virtual bool SessionMayEdit(const TcxEditChange& change) = 0;
    // The editor's rules on the change; false refuses it and leaves the text as it is. The
    // outcome arrives holding the text shown.
    virtual bool SessionApplyRules(const TcxEditChange& change, TcxEditOutcome& outcome) = 0;
    // Shows the outcome (the line edit's text and caret).
    virtual void SessionWrite(const TcxEditChange& change, const TcxEditOutcome& outcome) = 0;
    // The outcome is shown: the mask mode learns of it and the change is signalled.
    virtual void SessionChanged(const TcxEditChange& change) = 0;

    // Writes of the value are ignored now (the edit-value lock).
    virtual bool SessionValueLocked() const = 0;
    // Stores a value the session let through: the editor's store, which its kind may shape.
    virtual void SessionStoreValue(const platform::Variant& value, TcxEditValueWrite write) = 0;
};

class TcxEditSession {
public:
    explicit TcxEditSession(IcxEditSessionClient& client) : m_client(client) {}
    TcxEditSession(const TcxEditSession&) = delete;
    TcxEditSession& operator=(const TcxEditSession&) = delete;

    // Makes one change; false when it was refused (nothing changed then). A change that leaves
    // the text as it was still places the caret but signals nothing.
    bool Apply(TcxEditChange change);
    // Whether the editor's rules would make a change of the text of `change`: a paste, a drop, an
    // input method's commit or a key that would leave it as it is (nothing to put in, no room
    // left) asks nothing and marks nothing.
    bool Changes(TcxEditChange change);
    // The whole text replaced.
    bool ReplaceAll(const QString& text, TcxEditOrigin origin);
    // A change only the line edit can make (its undo): the permission asked as for `origin`, no
    // rules (the text was the editor's before), `write` makes it, one signal when the text changed.
    bool ApplyNative(TcxEditOrigin origin, const std::function<void()>& write);

    // ---- the value
    // The one way a value is set: the lock (unless silent), the editing permission on a user's
    // road, then the editor's store.
    void SetValue(const platform::Variant& value, TcxEditValueWrite write);
    // The road the value's writes take now: a user's while a user action runs, else the program's.
    TcxEditValueRoad ValueRoad() const { return m_road; }
    // A scope of one road; the road before it comes back when the scope ends.
    class TcxRoadScope {
    public:
        TcxRoadScope(TcxEditSession& session, TcxEditValueRoad road);
        ~TcxRoadScope();
        TcxRoadScope(const TcxRoadScope&) = delete;
        TcxRoadScope& operator=(const TcxRoadScope&) = delete;

    private:
        TcxEditSession& m_session;
        TcxEditValueRoad m_road;
        int m_permission;
    };
    // A user's action (a key, a clipboard command): its writes are the user's, and it asks for the
    // editing permission once, whatever number of writes it makes.
    [[nodiscard]] TcxRoadScope UserAction() { return {*this, TcxEditValueRoad::evrUser}; }
    // The program's writes inside a user's action (a commit, the focus leaving).
    [[nodiscard]] TcxRoadScope ProgramAction() { return {*this, TcxEditValueRoad::evrProgram}; }
    // Whether the user may make a change now: asked of the client, inside a user action only once.
    bool MayEdit(const TcxEditChange& change);
    bool MayEdit() { return MayEdit(TcxEditChange{0, 0, {}, TcxEditOrigin::eoTyped, false}); }
    // Whether a store on the current road may go ahead: always on the program's road.
    bool MayStoreValue() { return m_road == TcxEditValueRoad::evrProgram || MayEdit(); }
    // A value was stored: on the program's road it becomes what Escape restores.
    void ValueStored(const platform::Variant& value);
    // What Escape restores: the last value the program gave or the editor took (Enter, leaving),
    // or the one it held when it was entered.
    const platform::Variant& RestoreTarget() const { return m_restoreTarget; }
    void SetRestoreTarget(const platform::Variant& value) { m_restoreTarget = value; }

    // A write of the session is under way: changes the shown text reports now are the session's.
    bool Writing() const { return m_writing > 0; }
    // A change of the shown text that did not come through Apply: logged and counted.
    void NoteUnroutedChange(const QString& where);
    int UnroutedChanges() const { return m_unrouted; }

private:
    IcxEditSessionClient& m_client;
    int m_writing = 0;
    int m_unrouted = 0;
    int m_signals = 0;
    TcxEditValueRoad m_road = TcxEditValueRoad::evrProgram;
    // The editing permission in the user action under way: -1 not asked yet, else the answer.
    int m_permission = -1;
    platform::Variant m_restoreTarget;
};

}  // namespace cx
