/*
 * Holds the one maker of automation clients under a lock; SetAutomationClientMaker() must install
 * it before MakeAutomationClient() can return a connection.
 */
#include "couplings/AutomationClient.h"

#include <mutex>

#include "core/MakroException.h"

namespace korvex::couplings {

namespace {
std::mutex gMakerLock;
TAutomationClientMaker& Maker() {
    static TAutomationClientMaker maker;
    return maker;
}
}  // namespace

void SetAutomationClientMaker(TAutomationClientMaker maker) {
    std::lock_guard lock(gMakerLock);
    Maker() = std::move(maker);
}

std::unique_ptr<IAutomationClient> MakeAutomationClient() {
    TAutomationClientMaker maker;
    {
        std::lock_guard lock(gMakerLock);
        // Copied out so that the maker, which starts an instance, runs without the lock held.
        maker = Maker();
    }
    if (!maker) throw EMakroException("#110718_0640\r\nKeine Verbindung zu anderen Korvex-Instanzen möglich (kein Session-Bus).");
    return maker();
}

}  // namespace korvex::couplings
