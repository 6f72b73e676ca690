#pragma once

#include <string>
#include <typeinfo>

namespace hc {

/// Readable name of a type, with namespaces ("hc::game::PoolManager").
std::string DemangledTypeName(const std::type_info& type);
/// The type's name without its namespaces ("PoolManager").
std::string ShortTypeName(const std::type_info& type);

} // namespace hc
