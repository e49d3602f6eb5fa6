#pragma once
// Skins: one look for every window, chosen per operator (qvd_skin) and applied at login. The
// chooser TF_Skin also applies skins for the whole program, so both programs keep one instance
// from start-up to the end.

#include "shell/formregistry.h"

#include <QDialog>

class QComboBox;
class QPushButton;

namespace tarv::shell {

inline constexpr auto defaultSkin = "iMaginary";

// The names the chooser offers, in its order.
const QStringList& skinNames();

// The style sheet of a skin, skinfiles/<name>.qss of the program folder, or why it cannot be
// used: `problem` is then the text to show, and the look in force stays.
struct SkinFile {
    QString sheet;
    QString problem;
};
SkinFile readSkinFile(const foundation::ProgramFolder& folder, const QString& name);

// The operator's skin; an operator without one (or with only an empty one) gets the default,
// stored for him. Afterwards he has exactly one qvd_skin row.
QString operatorSkin(foundation::Db& db, const QString& operatorName);
// Stores one of skinNames() as the operator's skin (his row, made when he has none); any other
// name stores nothing and gives false.
bool saveOperatorSkin(foundation::Db& db, const QString& operatorName, const QString& skin);
// The skin shown before anybody logged in: the first row's.
QString firstSkin(foundation::Db& db);

class TF_Skin : public QDialog {
    Q_OBJECT
public:
    explicit TF_Skin(const FormContext& context);

    // Applies the skin to every open and later window. A name that is not one of skinNames(),
    // a missing or a damaged file: the user is told, and the previous look stays.
    void ChangeSkin(const QString& name);
    // The logged-in operator's skin.
    void setAdminSkin();
    QString currentSkin() const { return current_; }

    void FormActivate();
    void comSkinPropertiesChange();
    void btnOKClick();

    QComboBox* comSkin = nullptr;
    QPushButton* btnOK = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    foundation::Db& db_;
    foundation::Session& s_;
    foundation::ProgramFolder folder_;
    QString current_;
};

} // namespace tarv::shell
