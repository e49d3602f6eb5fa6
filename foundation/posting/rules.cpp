#include "foundation/posting/rules.h"

#include "foundation/posting/rules_p.h"

namespace tarv::foundation::posting {

namespace {

struct Registration {
    const char* prefix;
    const PostingRule& rule;
};

// The gift exchange is booked by its own form at once and the lending not yet: neither has a rule.
const Registration registrations[] = {
    {"CJ", purchaseReceiptRule},    {"CT", purchaseReturnRule},       {"XS", salesDocRule},
    {"XT", salesReturnRule},        {"XH", salesExchangeRule},        {"YS", customerRegistrationRule},
    {"YF", supplierRegistrationRule}, {"SK", customerReceiptRule},    {"FK", supplierPaymentRule},
    {"XJ", cashMovementRule},       {"XC", cashMovementRule},         {"XZ", cashMovementRule},
    {"CD", purchaseOrderRule},      {"XD", salesOrderRule},           {"RK", goodsInRule},
    {"CK", goodsOutRule},           {"DB", transferRule},             {"BS", damageRule},
    {"BY", overflowRule},           {"CF", splitRule},                {"KB", bundleRule},
    {"PD", stocktakeRule},
};

} // namespace

void registerPostingRules()
{
    // A function-local static: registered on the first call, whichever thread makes it, and the
    // rules (constant-initialised) are there before any code runs.
    static const bool registered = [] {
        for (const Registration& r : registrations) registerPostingRule(r.prefix, r.rule);
        return true;
    }();
    (void)registered;
}

} // namespace tarv::foundation::posting
