/*
 * Creates and destroys the child report where ChildReport is fully defined.
 */
#include "report/Elements.h"

#include "report/Report.h"

namespace r10::report {

SubReport::SubReport() : Element(Kind::SubReport), report_(std::make_unique<ChildReport>()) {}
SubReport::~SubReport() = default;

}  // namespace r10::report
