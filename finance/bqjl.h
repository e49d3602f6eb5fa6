#pragma once
// 便签记录: one page of formatted notes all operators share, kept as HTML in bq_txt of the first
// qvd_bqjl row; the first change of a new account set makes that row.

#include "foundation/db/connection.h"
#include "shell/shell.h"
#include "ui/formkit.h"

class QComboBox;
class QFontComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTextEdit;
class QToolButton;

namespace tarv::finance {

// What an empty page is stored as.
inline constexpr auto emptyNotesText = "无内容";

// The page as stored; empty while the account set has none.
QString loadNotes(foundation::Db& db);
void storeNotes(foundation::Db& db, const QString& html);

class TF_Bqjl : public ui::FormDialog {
    Q_OBJECT
public:
    explicit TF_Bqjl(const shell::FormContext& c);

    void FormActivate() override;
    void btnSearchClick();
    void btnClockClick();
    void btnJcClick();
    void btnXtClick();
    void btnXhxClick();
    void btnExitClick();
    // Writes the page back when it changed; an emptied page as "无内容".
    void FormClose();
    void done(int result) override;

    QLineEdit* tword = nullptr;
    QPushButton* btnSearch = nullptr;
    QPushButton* btnClock = nullptr;
    QFontComboBox* fontName = nullptr;
    QSpinBox* fontSize = nullptr;
    QComboBox* fontColor = nullptr;
    QToolButton* btnJc = nullptr;
    QToolButton* btnXt = nullptr;
    QToolButton* btnXhx = nullptr;
    QTextEdit* bqNote = nullptr;

private:
    foundation::Db& db_;
    foundation::Session& s_;
    bool changed_ = false;
};

} // namespace tarv::finance
