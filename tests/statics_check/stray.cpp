// A writable static outside the record, beside what the check lets be: a
// constant by the house's naming, and a read-only table.
namespace {
int strayCounter = 1;
}  // namespace
int kAllowedConstant = 2;
const char* const kReadOnly[] = {"a", "b"};
int Touch() { return ++strayCounter + kAllowedConstant + (kReadOnly[0] != nullptr); }
