/*
 * Each dialog asks the hook table first and falls back to a Qt modal dialog without a parent;
 * ScopedDialogHooks swaps the whole table in and puts the previous one back when it ends, so
 * scopes nest.
 */
#include "platform/Dialogs.h"

#include "platform/Application.h"

#include <QInputDialog>
#include <QMessageBox>

namespace platform {

namespace {
// One table for the process; empty hooks mean the Qt dialogs.
DialogHooks& Hooks()
{
    static DialogHooks hooks;
    return hooks;
}
}  // namespace

bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value)
{
    if (Hooks().inputQuery) return Hooks().inputQuery(caption, prompt, value);
    bool ok = false;
    const QString text = QInputDialog::getText(nullptr, QString::fromStdString(caption), QString::fromStdString(prompt),
                                               QLineEdit::Normal, QString::fromStdString(value), &ok);
    // The value changes only when the dialog is accepted.
    if (ok) value = text.toStdString();
    return ok;
}

std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& def)
{
    std::string value = def;
    return InputQuery(caption, prompt, value) ? value : def;
}

void ShowMessage(const std::string& text)
{
    if (Hooks().showMessage) {
        Hooks().showMessage(text);
        return;
    }
    QMessageBox::information(nullptr, QString::fromStdString(TApplication::Title()), QString::fromStdString(text));
}

// Saves the table in force, so each scope restores the one outside it.
ScopedDialogHooks::ScopedDialogHooks(DialogHooks hooks) : m_saved(Hooks()) { Hooks() = std::move(hooks); }

ScopedDialogHooks::~ScopedDialogHooks() { Hooks() = m_saved; }

}  // namespace platform
