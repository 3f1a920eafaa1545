// What the card and registry screens remember between uses during a run:
// the card chosen last (so "+", "-" and "." step from it) and the slot
// chosen last in the slot list. One per session.
#pragma once

namespace misthos {

struct Session;

struct RegistryScreenState {
    int currentCardNumber = 1;  // the "α/α" chosen last
    int slotListLine = 1;       // the line of the slot list chosen last
};

RegistryScreenState& registryScreenState(Session& session);

}  // namespace misthos
