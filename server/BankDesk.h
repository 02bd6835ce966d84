// The personal bank: moves coins between what a member carries and its bank
// balance, or reports both, after checking the password digest.
#pragma once

#include "protocol/LoginFrames.h"

#include <cstdint>
#include <vector>

class TDevStore;
class TMemberVerifier;

class TBankDesk {
public:
    TBankDesk(TDevStore& store, TMemberVerifier& verifier);

    // The reply to one request: a refusal text, or none and the balances after it.
    std::vector<uint8_t> Answer(const TBankRequestFrame& request);

private:
    TDevStore& FStore;
    TMemberVerifier& FVerifier;
};
