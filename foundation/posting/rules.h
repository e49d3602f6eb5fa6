#pragma once
// The engine's rules register into their kinds (DocumentKind::rule), so that the kind table
// names no rule and foundation/documents needs nothing of the engine to declare its kinds.

namespace tarv::foundation::posting {

// Points every kind the engine books at its rule: once, however often it is called. The
// protocol's entry points call it before they read a kind's rule; so does anything else that
// reads one first.
void registerPostingRules();

} // namespace tarv::foundation::posting
