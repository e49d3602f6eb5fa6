#pragma once
// Adding or changing one stock phrase of the document remarks.

#include "shell/formregistry.h"

#include <QDialog>

class QPushButton;

namespace tarv::ui {
class KeyBox;
}

namespace tarv::shell {

enum class PhraseSave { Saved, Empty, Duplicate };

// Mode 1 appends the phrase under the next dj_sn, mode 2 replaces the text of phrase `sn`. The
// text is stored trimmed and with its ASCII punctuation replaced; it is refused when empty or when
// another phrase already holds that stored text. `savedSn` receives the phrase's dj_sn.
PhraseSave savePhrase(foundation::Db& db, int mode, const QString& sn, const QString& text, QString* savedSn = nullptr);

class TF_Djbz_Add : public QDialog {
    Q_OBJECT
public:
    explicit TF_Djbz_Add(const FormContext& context);

    // Set by the phrase list before it shows the dialog: 1 add, 2 modify the phrase given.
    void setMode(int mode, const QString& sn = {}, const QString& text = {});
    int mode() const { return mode_; }
    // The dj_sn of the phrase saved last.
    QString savedSn() const { return savedSn_; }

    void FormActivate();
    void btnOKClick();
    void btnExitClick();

    ui::KeyBox* tname = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    foundation::Db& db_;
    int mode_ = 1;
    QString sn_, text_, savedSn_;
};

} // namespace tarv::shell
