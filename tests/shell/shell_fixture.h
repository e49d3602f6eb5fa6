#pragma once
// A shop with the shell's forms in the registry, operators and roles in one line each.

#include "shell/formregistry.h"
#include "tests/support/shop_fixture.h"

namespace tarv::test {

class ShellFixture : public ShopFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // `password` is stored by the operators' rule; `clearPassword` as it is, like an older release.
    void addOperator(const QString& sn, const QString& name, const QString& role, const QString& password,
                     int disabled = 0);
    void setClearPassword(const QString& name, const QString& clearPassword);
    void setPassword(const QString& name, const QString& password);
    // A role holding, in one module, exactly the given positions.
    void setRole(const QString& role, const QString& module, std::initializer_list<int> positions);
    // Every dialog from here on is taken for the login and answered with `password` and OK.
    void answerLoginsWith(const QString& password);
    // Whether the database file or its write-ahead log still holds `bytes`, a secret meant to be gone.
    bool dbFilesHold(const QByteArray& bytes);

    shell::FormContext context(QWidget* parent = nullptr) { return {*dm, db(), s, *forms, parent}; }

    std::unique_ptr<shell::FormRegistry> forms;
};

} // namespace tarv::test
