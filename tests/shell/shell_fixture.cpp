/*
 * Gives shell tests a shop in which the registered forms can be opened, built on the shop
 * fixture's database and session. Operators and roles are written straight into their tables by
 * SQL, and passwords go through the shell's own storing function unless a test wants plain text in
 * the column. The registry exists only between SetUp and TearDown.
 */
#include "tests/shell/shell_fixture.h"

#include "foundation/db/dbo.h"
#include "shell/desk.h"
#include "shell/login.h"
#include "shell/passwords.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>

namespace tarv::test {

using namespace foundation;

void ShellFixture::SetUp()
{
    ShopFixture::SetUp();
    shell::registerShellForms();
    forms = std::make_unique<shell::FormRegistry>(*dm, s, nullptr);
}

void ShellFixture::TearDown()
{
    // The registry was built over *dm and s, so it goes before the base fixture is torn down.
    forms.reset();
    // The style sheet belongs to the application, which outlives the fixture; the next test would
    // inherit it.
    qApp->setStyleSheet({});
    ShopFixture::TearDown();
}

void ShellFixture::addOperator(const QString& sn, const QString& name, const QString& role, const QString& password,
                               int disabled)
{
    execSql(db(), QStringLiteral("INSERT INTO qvd_admin (a_sn, a_name, r_sn, a_pwd, a_jy, a_jyt) VALUES (?, ?, ?, ?, 0, ?)"),
            {sn, name, role, shell::storedPassword(password), disabled});
}

void ShellFixture::setClearPassword(const QString& name, const QString& clearPassword)
{
    execSql(db(), QStringLiteral("UPDATE qvd_admin SET a_pwd=? WHERE a_name=?"), {clearPassword, name});
}

void ShellFixture::setPassword(const QString& name, const QString& password)
{
    setClearPassword(name, shell::storedPassword(password));
}

void ShellFixture::setRole(const QString& role, const QString& module, std::initializer_list<int> positions)
{
    // Positions count from 1 and must lie in 1..64: {1, 3} gives "101" followed by 61 zeros.
    QString rights(64, QLatin1Char('0'));
    for (int p : positions) rights[p - 1] = QLatin1Char('1');
    const QString none(64, QLatin1Char('0'));
    // The role is replaced whole, so a second call for another module drops the rights given by
    // the first.
    execSql(db(), QStringLiteral("DELETE FROM qvd_role WHERE r_sn=?"), {role});
    execSql(db(), QStringLiteral("INSERT INTO qvd_role (r_sn, r_name, cggl, xsgl, kcgl, wlzk, tjgl, rcgl, qtcz) "
                                 "VALUES (?, '店员', ?, ?, ?, ?, ?, ?, ?)"),
            {role, none, none, none, none, none, none, none});
    execSql(db(), QStringLiteral("UPDATE qvd_role SET %1=? WHERE r_sn=?").arg(plainName(module)), {rights, role});
}

void ShellFixture::answerLoginsWith(const QString& password)
{
    dialogs.drive([password](QDialog& d) {
        auto& login = dynamic_cast<shell::TF_Login&>(d);
        login.show();
        login.tpwd->setText(password);
        login.btnOKClick();
        return login.result();
    });
}

bool ShellFixture::dbFilesHold(const QByteArray& bytes)
{
    // Recent writes may still be only in the write-ahead log. A file that cannot be opened counts
    // as not holding the bytes.
    for (const QString& path : {db().path(), db().path() + QStringLiteral("-wal")}) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains(bytes)) return true;
    }
    return false;
}

} // namespace tarv::test
