// The openings shipped with the program (openings/balanced.txt, built in): zarvo selfplay's
// default, in the form match::ParseOpenings reads.
#pragma once

#include <string_view>

namespace zarvo::tool {

std::string_view ShippedOpenings();

}  // namespace zarvo::tool
