#pragma once
// The writes the back-end may still owe the game: Coinz grants and deductions, statistics and
// user data. PlayFabWrappers keeps each one in the player's preference store (its queue, which
// holds nothing else) from the moment it hands the write to the client until an answer settles
// it, so a write that got no answer (the connection failed, the game ended first, a server fault)
// is sent again after the next login, oldest first, under its first operation id. The back-end
// applies an operation id once per player, so a write that did arrive is not applied twice.
//
// Kept writes are plain records; WriteOutbox reads and writes them in the store. A later
// statistic of the same name, or user data under the same keys, replaces what an older kept write
// would set: the game's statistics keep the last value, and an older value sent again would
// undo the newer one. Main thread only.
//   OutboxWrite w = OutboxWrite::Currency(OutboxWrite::Kind::AddCurrency, "CZ", 26);
//   WriteOutbox(store).Keep(w);  // ... the answer came: WriteOutbox(store).Settle(w.id);

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "online/BackendTypes.h"

namespace eng {
class PreferenceStore;
}

struct OutboxWrite {
    enum class Kind { AddCurrency, SubtractCurrency, Statistic, UserData };

    int64_t id = 0;  // the store's id; 0 while not kept
    Kind kind = Kind::AddCurrency;
    std::string operationId;
    std::string playerId;  // the account the write is for
    // The request, by kind.
    std::string currency;  // AddCurrency, SubtractCurrency
    int32_t amount = 0;
    std::string statistic;  // Statistic
    int32_t value = 0;
    std::map<std::string, std::string> data;  // UserData

    static OutboxWrite Currency(Kind kind, std::string currency, int32_t amount);
    static OutboxWrite StatisticValue(std::string name, int32_t value);
    static OutboxWrite UserData(std::map<std::string, std::string> data);
};

// The back-end call that carries a write ("AddUserVirtualCurrency", ...).
const char* CallName(OutboxWrite::Kind kind);

// The stored text of a write, and back. Text that is not a write gives nothing (no line: the
// caller names the entry).
std::string ToText(const OutboxWrite& write);
std::optional<OutboxWrite> OutboxWriteFromText(std::string_view text);

// 32 random hexadecimal digits, for one write.
std::string NewOperationId();

// Whether a write that got this error answer may not have been carried out and may be later: no
// answer at all (also a time-out, and the game ending first), a server fault, time-out or
// throttling status, or an expired session. Any other answer settles the write.
bool WorthSendingAgain(const ClientModels::BackendError& error);
// The back-end's answer to a write whose operation id it has applied before.
inline constexpr const char* kDuplicateOperationError = "DuplicateOperationId";
// The CustomTags key that carries a write's operation id.
inline constexpr const char* kOperationIdTag = "OperationId";

class WriteOutbox {
public:
    // More are not kept (each is still sent once): a back-end that never answers must not fill
    // the player's disk.
    static constexpr size_t kMaxKept = 1000;

    // store may be null: then nothing is kept.
    explicit WriteOutbox(eng::PreferenceStore* store) : store_(store) {}

    // Stores the write (its id set) and trims what it replaces, in one batch (or in the caller's
    // batch). False, after a warning, when it could not be kept.
    bool Keep(OutboxWrite& write);
    // The write is answered; an id that is gone already is no error.
    void Settle(int64_t id);
    // Drops these keys from every kept user-data write (and a write left with none): the device
    // saved newer values that are not kept (nobody was logged in), and the merge at the next
    // login must compare those, not an older kept write sent again and stamped anew.
    void ForgetUserData(const std::map<std::string, std::string>& newer);
    bool IsKept(int64_t id) const;
    size_t Count() const;
    // Every kept write, oldest first. An entry that does not read as a write is removed with a
    // warning.
    std::vector<OutboxWrite> Kept();

private:
    eng::PreferenceStore* store_;
};
