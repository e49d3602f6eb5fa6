#pragma once
// The maintenance hub: a panel of large buttons opening the administration forms, each behind
// its own gate, a right of qtcz or the administrator role. A button whose form no module has
// registered yet stays disabled.

#include "shell/formregistry.h"

#include <QDialog>

#include <vector>

class QAction;
class QPushButton;
class QToolButton;

namespace tarv::shell {

enum class HubGate { None, Right, Administrator };

struct HubEntry {
    const char* control;  // object name of the button or menu action
    const char* caption;
    const char* form;     // the form class, in the form registry
    HubGate gate = HubGate::None;
    int right = 0;        // qtcz position, for HubGate::Right
    const char* refusal = nullptr; // completes "您没有权限进行…"
    bool branchMenu = false; // an entry of the 分店管理 drop-down
};

const std::vector<HubEntry>& hubEntries();
// nullptr for a control the hub does not have.
const HubEntry* findHubEntry(const QString& control);

// What the hub shows the logged-in operator instead of opening the entry's form; empty when the
// gate opens.
QString hubRefusal(foundation::Db& db, const foundation::Session& s, const HubEntry& entry);

class TF_Xtwh : public QDialog {
    Q_OBJECT
public:
    explicit TF_Xtwh(const FormContext& context);

    // Passes the entry's gate (or shows its refusal) and opens its form modally over the hub.
    void open(const HubEntry& entry);
    // Enables what is registered now.
    void FormActivate();

    // Built hidden, as nothing shows it: the branch forms stay out of reach in normal use.
    QToolButton* btnFdgl = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    foundation::Db& db_;
    foundation::Session& s_;
    FormRegistry& forms_;
    std::vector<std::pair<const HubEntry*, QPushButton*>> buttons_;
    std::vector<std::pair<const HubEntry*, QAction*>> actions_;
};

} // namespace tarv::shell
