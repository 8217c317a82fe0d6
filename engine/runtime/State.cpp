/*
 * Reduces a type's demangled name to its bare class name, which State reports by default for its
 * dynamic type.
 */
#include "engine/runtime/State.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace engine {

std::string shortTypeName(const std::type_info& t) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(t.name(), nullptr, nullptr, &status),
                                             std::free);
    std::string s = status == 0 && d ? std::string(d.get()) : std::string(t.name());
    // Drop template arguments, then the namespaces.
    if (auto lt = s.find('<'); lt != std::string::npos) s.resize(lt);
    // Template arguments must already be gone, or rfind could stop inside them: "a::B<c::D>"
    // becomes "a::B", then "B".
    if (auto c = s.rfind("::"); c != std::string::npos) s = s.substr(c + 2);
    return s;
}

std::string State::className() const { return shortTypeName(typeid(*this)); }

}  // namespace engine
