#pragma once
// The back office's main window: a top bar, seven panels of buttons switched from the left
// column, the status bar; it logs the operator in when first shown and keeps the settings fresh
// each time a form opened over it closes.

#include "shell/formregistry.h"
#include "shell/mainmenu.h"

#include <QMainWindow>

#include <array>

class QAbstractButton;
class QAction;
class QLabel;
class QMenu;
class QTimer;
class QToolButton;

namespace tarv::shell {

class TF_MainForm : public QMainWindow {
    Q_OBJECT
public:
    TF_MainForm(foundation::TF_DataModule& dm, foundation::Session& s, QWidget* parent = nullptr);
    ~TF_MainForm() override;

    // Caption, the skin before anybody logged in, the login, the status bar; then the window
    // shows and activates. False when the login was left without logging in.
    bool FormShow();
    // Runs each time the window becomes the active form again: after its first show and after
    // every form opened over it closed; the panel shown stays, its buttons by the settings.
    void FormActivate();
    // The exit question; true when the operator leaves (the log row and the exit backup done).
    bool FormClose();
    // F2: the screen lock, until the operator's password is typed again.
    void lockScreen();
    // F1: readme.htm of the program folder, in the program the system opens it with.
    void openReadme();

    // menu1_btnClick and its twins: shows the panel, its buttons by the settings.
    void menuBtnClick(Panel panel);
    void setBtnPosition();
    void Timer1Timer();
    void TimerBackUpTimer();
    void TimeremailTimer();
    // Arms or stops the timers the settings drive (automatic backup, the daily e-mail report) by
    // the settings as last loaded; a settings form calls it right after saving.
    void applyTimerSettings();
    void RzStatusPane_HelpClick();
    void btn_HbglClick();
    void btn_TcxtClick();
    void backupDatabase();
    void dispMsg(const QString& text);

    // What every button and menu item of the menu does.
    void openEntry(const MenuEntry& entry);
    // Shows a kept form modally, then the window activates again; false for a form nobody added.
    bool openForm(const QString& formClass);

    FormRegistry& forms() { return forms_; }
    QWidget* panel(Panel p) const;

    QLabel* homeUrl = nullptr;
    QLabel* homeUrl_Left = nullptr;
    QLabel* RzStatusPane_Rj = nullptr;
    QLabel* RzStatusPane_Admin = nullptr;
    QLabel* RzStatusPane_Clock = nullptr;
    QLabel* RzStatusPane_Btns = nullptr;
    QToolButton* RzStatusPane_Help = nullptr;
    QMenu* PopupMenu_Pos = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* TimerBackUp = nullptr;
    QTimer* Timeremail = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildTopBar();
    QWidget* buildLeftColumn();
    QWidget* buildPanel(const PanelSwitch& which);
    void buildStatusBar();
    void addEntryControl(const MenuEntry& entry, QWidget* centre, QLayout* strip, QLayout* topBar);
    void showOperator();
    void showLinks();
    void enableRegisteredEntries();

    foundation::TF_DataModule& dm_;
    foundation::Db& db_;
    foundation::Session& s_;
    FormRegistry forms_;
    std::array<QWidget*, 9> panels_{};
    std::vector<std::pair<const MenuEntry*, QWidget*>> buttons_;
    std::vector<std::pair<const MenuEntry*, QAction*>> actions_;
    std::vector<std::pair<const PanelPicture*, QWidget*>> pictures_;
    // The panel chosen last: a form closing or a change of operator leaves the operator where
    // they were working.
    Panel shownPanel_ = Panel::Purchasing;
    bool exiting_ = false;
    bool emailTimerFired_ = false;
};

} // namespace tarv::shell
