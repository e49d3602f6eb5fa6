#include "shell/skin.h"

#include "foundation/db/dbo.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarv::shell {

using namespace foundation;

const QStringList& skinNames()
{
    static const QStringList names = {
        QStringLiteral("Black"), QStringLiteral("Blue"), QStringLiteral("Blueprint"), QStringLiteral("Caramel"),
        QStringLiteral("Coffee"), QStringLiteral("DarkRoom"), QStringLiteral("DarkSide"),
        QStringLiteral("DevExpressDarkStyle"), QStringLiteral("DevExpressStyle"), QStringLiteral("Foggy"),
        QStringLiteral("GlassOceans"), QStringLiteral("HighContrast"), QStringLiteral("iMaginary"),
        QStringLiteral("Lilian"), QStringLiteral("LiquidSky"), QStringLiteral("LondonLiquidSky"), QStringLiteral("McSkin"),
        QStringLiteral("Metropolis"), QStringLiteral("MetropolisDark"), QStringLiteral("MoneyTwins"),
        QStringLiteral("Office2007Black"), QStringLiteral("Office2007Blue"), QStringLiteral("Office2007Green"),
        QStringLiteral("Office2007Pink"), QStringLiteral("Office2007Silver"), QStringLiteral("Office2010Black"),
        QStringLiteral("Office2010Blue"), QStringLiteral("Office2010Silver"), QStringLiteral("Office2013DarkGray"),
        QStringLiteral("Office2013LightGray"), QStringLiteral("Office2013White"), QStringLiteral("Office2016Colorful"),
        QStringLiteral("Office2016Dark"), QStringLiteral("Pumpkin"), QStringLiteral("Seven"), QStringLiteral("SevenClassic"),
        QStringLiteral("Sharp"), QStringLiteral("SharpPlus"), QStringLiteral("Silver"), QStringLiteral("SpringTime"),
        QStringLiteral("Stardust"), QStringLiteral("Summer2008"), QStringLiteral("TheAsphaltWorld"),
        QStringLiteral("Valentine"), QStringLiteral("VisualStudio2013Blue"), QStringLiteral("VisualStudio2013Dark"),
        QStringLiteral("VisualStudio2013Light"), QStringLiteral("VS2010"), QStringLiteral("Whiteprint"),
        QStringLiteral("Xmas2008Blue"),
    };
    return names;
}

QString skinStyleSheet(const ProgramFolder& folder, const QString& name)
{
    // The name comes from the database: only our own names become a file path.
    if (!skinNames().contains(name)) return {};
    const QString path = folder.file(QStringLiteral("skinfiles/") + name + QStringLiteral(".qss"));
    QFile f(path);
    if (!f.exists()) return {};
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error(("skin file cannot be read: " + path).toStdString());
    return QString::fromUtf8(f.readAll());
}

QString operatorSkin(Db& db, const QString& operatorName)
{
    const QString skin = getScalar(db, QStringLiteral("SELECT skin_name FROM qvd_skin WHERE a_name=? ORDER BY id"), {operatorName});
    if (!skin.isEmpty()) return skin;
    execSql(db, QStringLiteral("INSERT INTO qvd_skin (skin_name, a_name) VALUES (?, ?)"),
            {QString::fromLatin1(defaultSkin), operatorName});
    return QString::fromLatin1(defaultSkin);
}

void saveOperatorSkin(Db& db, const QString& operatorName, const QString& skin)
{
    execSql(db, QStringLiteral("UPDATE qvd_skin SET skin_name=? WHERE a_name=?"), {skin, operatorName});
}

QString firstSkin(Db& db)
{
    return getScalar(db, QStringLiteral("SELECT skin_name FROM qvd_skin ORDER BY id LIMIT 1"));
}

TF_Skin::TF_Skin(const FormContext& context)
    : QDialog(context.parent), db_(context.db), s_(context.session), folder_(context.dm.folder())
{
    setObjectName(QStringLiteral("TF_Skin"));
    setWindowTitle(QStringLiteral("更换皮肤"));
    comSkin = new QComboBox(this);
    comSkin->setObjectName(QStringLiteral("comSkin"));
    comSkin->setMaxVisibleItems(20);
    comSkin->addItems(skinNames());
    btnOK = new QPushButton(QStringLiteral("确定更换"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("请选择皮肤："), this));
    row->addWidget(comSkin, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addStretch();
    layout->addLayout(buttons);
    resize(360, 140);

    connect(comSkin, &QComboBox::currentIndexChanged, this, [this] { comSkinPropertiesChange(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

void TF_Skin::ChangeSkin(const QString& name)
{
    const QString sheet = skinStyleSheet(folder_, name);
    qApp->setStyleSheet(sheet);
    current_ = name;
}

void TF_Skin::setAdminSkin()
{
    ChangeSkin(operatorSkin(db_, s_.operatorName));
}

void TF_Skin::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TF_Skin::FormActivate()
{
    comSkin->setCurrentIndex(comSkin->findText(operatorSkin(db_, s_.operatorName)));
}

void TF_Skin::comSkinPropertiesChange()
{
    if (comSkin->currentIndex() < 0) return;
    ChangeSkin(comSkin->currentText());
}

void TF_Skin::btnOKClick()
{
    saveOperatorSkin(db_, s_.operatorName, comSkin->currentText());
    accept();
}

} // namespace tarv::shell
