#pragma once
// The save store: the player's progress as three JSON documents in the cloud key-value store
// (see SaveDocuments.h). PlayerController hands it what is saved and is the only reader; APP creates
// the store and drives its start-up.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/Notifications.h"
#include "hero/UserOwnData.h"

class UserAbilityData;

class DataStoreImpl {
public:
    virtual ~DataStoreImpl() = default;

    // Synchronises with the cloud, then calls callback(success) from a later frame.
    virtual void Init(std::function<void(bool success)> callback) = 0;
    // True when all three documents exist.
    virtual bool IsExistAccount() = 0;
    // Writes the starting value of every document that is missing; true when done.
    virtual bool CreateAccount() = 0;
    // Forwarded from APP's own enable and disable.
    virtual void OnEnable() = 0;
    virtual void OnDisable() = 0;
    // The stored documents (the flag has no effect: nothing is enciphered). Each Set writes the
    // document of what it is handed: the player's own data, the owned heroes, the ability records.
    virtual std::string GetInfoData(bool IsEncrypt = false) = 0;
    virtual void SetInfoData(const UserOwnData& data) = 0;
    virtual std::string GetHeroData(bool IsEncrypt = false) = 0;
    virtual void SetHeroData(const std::vector<std::string>& heroIds) = 0;
    virtual std::string GetAbilityData(bool IsEncrypt = false) = 0;
    virtual void SetAbilityData(const std::vector<const UserAbilityData*>& abilities) = 0;

    // Keeps the document now stored under key aside for inspection, before a repair replaces it.
    virtual void KeepAside(const char* /*key*/, const char* /*why*/) {}
    // The document the other copy (the sync target) holds under key right now, or nothing. A
    // repair of a bad value takes the value from there when it is sound.
    virtual std::optional<std::string> GetOtherCopy(const char* /*key*/) { return std::nullopt; }
    // Runs `writes` (several Set*Data calls) as one commit: all of them are saved, or, when the
    // process dies on the way, none.
    virtual void WriteTogether(const std::function<void()>& writes) { writes(); }

    // Set by the player data that reads from this store: called after a successful synchronisation
    // (the documents may be newer: it reloads) and when the store closes (it stops writing here).
    std::function<void()> OnSynchronised;
    std::function<void()> OnClosing;

    // The new gold balance, raised by SetInfoData before the write (the lobby's gold label).
    static inline OnChangedOwnGoldEvent OnChangedOwnGold;
};
