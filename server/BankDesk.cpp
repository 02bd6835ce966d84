/*
 * Answers one bank request. It verifies the member by id and password digest, turns a deposit or
 * withdrawal into a balance delta and applies it through the store. The reply frame carries a
 * refusal text, or none and the carried and bank coins after the change.
 */
#include "server/BankDesk.h"

#include "server/DevStore.h"
#include "server/MemberVerifier.h"
#include "server/ServerTexts.h"

namespace {

// A reply carrying a refusal; without balances it reports zeros, as for a wrong password.
std::vector<uint8_t> Refusal(TServerText text, const TBalances& balances = {})
{
    return BuildBankReply(ServerText(text), balances.Coins, balances.BankCoins);
}

}  // namespace

TBankDesk::TBankDesk(TDevStore& store, TMemberVerifier& verifier) : FStore(store), FVerifier(verifier) {}

std::vector<uint8_t> TBankDesk::Answer(const TBankRequestFrame& request)
{
    std::optional<TMember> member = FVerifier.Verify(request.UserId, request.PasswordDigest.View());
    if (!member)
        return Refusal(TServerText::BankPasswordWrong);
    const TBalances now{member->Coins, member->Points, member->BankCoins};

    TBalanceDelta delta;
    switch (static_cast<TBankOperation>(request.Operation)) {
    case TBankOperation::Query:
        return BuildBankReply({}, now.Coins, now.BankCoins);
    case TBankOperation::Deposit:
        if (request.Amount <= 0)
            return Refusal(TServerText::BankAmountInvalid, now);
        // A deposit takes coins from what is carried and adds them to the bank; widened before
        // negating.
        delta = {-int64_t{request.Amount}, 0, int64_t{request.Amount}};
        break;
    case TBankOperation::Withdraw:
        if (request.Amount <= 0)
            return Refusal(TServerText::BankAmountInvalid, now);
        delta = {int64_t{request.Amount}, 0, -int64_t{request.Amount}};
        break;
    default:
        return Refusal(TServerText::BankOperationUnknown, now);
    }

    const TAdjustResult r = FStore.AdjustBalances(member->Id, delta);
    switch (r.Status) {
    case TAdjustStatus::Ok:
        return BuildBankReply({}, r.Balances.Coins, r.Balances.BankCoins);
    case TAdjustStatus::Insufficient:
        // Only a deposit lowers carried coins, so a negative coin change points at the carried
        // balance, otherwise at the bank one.
        return Refusal(delta.Coins < 0 ? TServerText::BankCarriedTooLow : TServerText::BankSavedTooLow, r.Balances);
    case TAdjustStatus::Overflow:
        return Refusal(TServerText::BalanceTooHigh, r.Balances);
    // An unknown member and a store error both answer as busy, with the balances read at
    // verification.
    default:
        return Refusal(TServerText::StoreBusy, now);
    }
}
