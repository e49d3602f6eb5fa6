#pragma once
// 增加会员信息 and 修改会员信息, one layout for both; 增加会员等级 and 修改会员等级.
//
// A new member with an opening stored value is written only once the charge window confirmed
// the payment: member, movement, cash row and points go in together, and leaving the charge
// window keeps the dialog as it was without writing anything.

#include "members/topups.h"
#include "shell/formregistry.h"
#include "ui/formkit.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QSpinBox;
class QToolButton;

namespace tarv::ui {
class CurrencyEdit;
class DateEdit;
class FormActions;
}

namespace tarv::members {

class MemberDialog : public ui::FormDialog {
    Q_OBJECT
public:
    MemberDialog(const shell::FormContext& c, const char* objectName, const char* title);

    void btnSaveClick();
    void btnExitClick();
    MemberInput input() const;

    QLineEdit* hy_bh = nullptr;
    QLineEdit* hy_name = nullptr;
    QComboBox* comHyyh = nullptr;
    QComboBox* comHyfl = nullptr;
    QLineEdit* hy_mm = nullptr;
    QLineEdit* hy_mm1 = nullptr;
    QSpinBox* hy_jf = nullptr;
    ui::CurrencyEdit* hy_zhje = nullptr;
    QCheckBox* chkStatus = nullptr;
    QCheckBox* chkQx = nullptr;
    ui::DateEdit* hy_dqrq = nullptr;
    QCheckBox* chkSj = nullptr;
    QComboBox* comSex = nullptr;
    ui::DateEdit* hy_sr = nullptr;
    ui::DateEdit* hy_jrrq = nullptr;
    QLineEdit* hy_mobile = nullptr;
    QLineEdit* hy_tele = nullptr;
    QLineEdit* hy_email = nullptr;
    QLineEdit* hy_zjlx = nullptr;
    QLineEdit* hy_zjhm = nullptr;
    QLineEdit* hy_dwzy = nullptr;
    QLineEdit* hy_address = nullptr;
    QLineEdit* hy_qtxx = nullptr;
    QLineEdit* hy_note = nullptr;
    QLineEdit* tpic = nullptr;
    QLabel* Image_Pic = nullptr;
    QToolButton* btnUpload = nullptr;
    QMenu* photoMenu = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnExit = nullptr;

    // The browse dialog's answer; tests replace it.
    std::function<QString()> choosePicture;

protected:
    virtual void save() = 0;
    virtual void takePhoto() = 0;
    virtual void clearPhoto() = 0;
    void browsePhoto();
    void fillBoxes();
    void showPicture(const QString& path);
    void pointsChanged();
    // The class whose range holds the points; the message and false when none does.
    bool followPoints();
    QString pictureFolder() const;

    shell::FormRegistry& forms_;
    foundation::Db& db_;
    foundation::Session& s_;
    ui::FormActions* actions_ = nullptr;
    bool filling_ = false;
};

class TF_Hygl_Add : public MemberDialog {
    Q_OBJECT
public:
    explicit TF_Hygl_Add(const shell::FormContext& c);
    void FormActivate() override;

protected:
    void save() override;
    void takePhoto() override;
    void clearPhoto() override;

private:
    QString pendingCamera_; // "qvd.jpg" while a camera picture waits for the new member's key
};

class TF_Hygl_Modi : public MemberDialog {
    Q_OBJECT
public:
    explicit TF_Hygl_Modi(const shell::FormContext& c);
    void setMember(const QString& memberNo) { memberNo_ = memberNo; }
    void FormActivate() override;

protected:
    void save() override;
    void takePhoto() override;
    void clearPhoto() override;

private:
    QString memberNo_;
};

// The class dialogs; the edit dialog works on the class set with setClass.
class TF_Hyfl_Add : public ui::FormDialog {
    Q_OBJECT
public:
    explicit TF_Hyfl_Add(const shell::FormContext& c, const char* objectName = "TF_Hyfl_Add", const char* title = "增加会员等级");
    void FormActivate() override;
    void btnSaveClick();
    void btnExitClick();

    QLineEdit* hl_name = nullptr;
    QLineEdit* hl_zk = nullptr;
    QSpinBox* hl_jfxx = nullptr;
    QSpinBox* hl_jfsx = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnExit = nullptr;

protected:
    foundation::Db& db_;
    qint64 classId_ = 0;
    ui::FormActions* actions_ = nullptr;
};

class TF_Hyfl_Modi : public TF_Hyfl_Add {
    Q_OBJECT
public:
    explicit TF_Hyfl_Modi(const shell::FormContext& c);
    void setClass(qint64 id) { classId_ = id; }
    void FormActivate() override;
};

} // namespace tarv::members
