#pragma once
// A shop on a fixed day (2026-12-15, 10:00) with an empty cash journal, points earned on top-ups
// (30 yuan a point) and builders for members, schemes and top-up gift rules.

#include "tests/support/shop_fixture.h"

#include <memory>

namespace tarv::shell {
class FormRegistry;
}

namespace tarv::test {

class MembersFixture : public ShopFixture {
protected:
    void SetUp() override;

    // A member of the base class; its hy_sn.
    QString addMember(const QString& cardNo, const QString& scheme = QStringLiteral("100001"), double balance = 0,
                      const QString& mobile = {});
    void addScheme(const QString& sn, int kind, double factor);
    void addGiftRule(double amount, int mode, double gift, double installment, const QString& note);
    int count(const QString& table, const QString& where = QStringLiteral("1"), const foundation::SqlParams& params = {});
    double number(const QString& sql, const foundation::SqlParams& params = {});
    void smsOn(); // 自动发短信 with an account, a signature and a template
    void gatewayAt(int port); // data/smsgateway.ini names 127.0.0.1:port
};

// The member and master-data forms registered, with a form registry over the fixture's session.
class MemberFormsFixture : public MembersFixture {
protected:
    MemberFormsFixture();
    ~MemberFormsFixture() override;
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<shell::FormRegistry> forms;
};

} // namespace tarv::test
