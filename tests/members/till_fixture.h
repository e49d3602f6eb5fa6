#pragma once
// One seeded set of till sales on the members' fixed day (2026-12-15): two warehouses, cashiers
// 张三 and 张四 with operator rows and 李五 without one, a member and the walk-in member, sales,
// a return, a held sale, a receipt whose handler is gone, and sales either side of the month.

#include "members/tillreports.h"
#include "shell/formregistry.h"
#include "tests/members/members_fixture.h"

#include <set>

namespace tarv::ui {
class Grid;
}

namespace tarv::test {

class TillFixture : public MembersFixture {
protected:
    void SetUp() override;

    // The distinct receipt numbers of a statement's rows.
    std::set<QString> numbers(const members::TillStatement& st, const char* column = "gl_djh");
    foundation::RowSet rows(const members::TillStatement& st);
    members::TillScope period(const QDate& from, const QDate& to);
    // 张三 (100002) logged in under role 100002 with warehouse binding on.
    void logInBoundCashier();

    QString member;

public:
    static inline const QString saleA = QStringLiteral("XS26121510001");     // 09:30 张三, member, 2 × G1
    static inline const QString saleB = QStringLiteral("XS26121510002");     // 11:00 张四, walk-in, warehouse 2
    static inline const QString held = QStringLiteral("XS26121510003");      // held, 3 × G1
    static inline const QString returnA = QStringLiteral("XT26121510001");   // 12:30 one G1 of A back
    static inline const QString noHandler = QStringLiteral("XS26121510004"); // 13:00 handler gone, G2
    static inline const QString firstDay = QStringLiteral("XS26120110001");  // 12-01 23:59:59 李五, no member
    static inline const QString lastMonth = QStringLiteral("XS26113010001"); // 11-30 23:59:59
};

} // namespace tarv::test

namespace tarv::test {

// The till sales with the member and master-data forms registered, for driving the windows.
class TillFormsFixture : public TillFixture {
protected:
    void SetUp() override;
    void TearDown() override;
    template <class F>
    F& shown(const char* formClass)
    {
        auto* f = forms->form<F>(QString::fromLatin1(formClass));
        f->show();
        return *f;
    }

    std::unique_ptr<shell::FormRegistry> forms;
};

// Every cell and the footer of each of the grid's columns of `fields` fit the column's width.
void expectShownWhole(const ui::Grid& grid, const QStringList& fields);

} // namespace tarv::test
