#include "registry/registry_state.h"

#include <map>

namespace misthos {

RegistryScreenState& registryScreenState(Session& session) {
    // The session has no room of its own for these; they live beside it,
    // one entry per session (tests build several).
    static std::map<const Session*, RegistryScreenState> states;
    return states[&session];
}

}  // namespace misthos
