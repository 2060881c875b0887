// Feeds arbitrary bytes to the save reader. A document that reads is reconciled
// with a small catalogue and must come out of a write and a read unchanged.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "core/Data.h"
#include "core/SaveDocument.h"
#include "engine/core/Log.h"

using game::GameManager;
using game::SaveDocument;
using game::SaveEncoding;
using game::TypeItem;
using game::TypePurchase;

namespace {

std::shared_ptr<const GameManager::Catalogue> makeCatalogue() {
    auto item = [](const char* key, TypeItem t, TypePurchase p) {
        GameManager::Item::Fields f;
        f.key = key;
        f.type = t;
        f.storage = p;
        return std::make_shared<GameManager::Item>(f);
    };
    auto c = std::make_shared<GameManager::Catalogue>();
    c->weapons = {item("A", TypeItem::Central, TypePurchase::Dressed), item("B", TypeItem::Central, TypePurchase::NotPurchased),
                  item("C", TypeItem::Lateral, TypePurchase::NotDressed), item("D", TypeItem::Extreme, TypePurchase::Dressed),
                  item("E", TypeItem::Lateral, TypePurchase::Dressed)};
    c->bonuses = {item("P", TypeItem::Passive, TypePurchase::NotPurchased), item("X", TypeItem::External, TypePurchase::Dressed)};
    c->skins = {item("Standart", TypeItem::Skin, TypePurchase::Dressed), item("S", TypeItem::Skin, TypePurchase::NotPurchased)};
    return c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto catalogue = [] {
        engine::Log::setConsoleOutput(false);
        return makeCatalogue();
    }();
    std::shared_ptr<GameManager::Data> record;
    try {
        record = SaveDocument::read(data, size);
    } catch (const game::SaveError&) {
        return 0;  // refused whole, as it should be
    }
    const std::string once = SaveDocument::write(*record, SaveEncoding::Utf16BigEndian);
    const std::string twice = SaveDocument::write(*SaveDocument::read(once), SaveEncoding::Utf16BigEndian);
    if (once != twice) std::abort();  // a saved document must read back to the same record
    record->useCatalogue(catalogue);
    record->DownloadedData();
    SaveDocument::write(*record, SaveEncoding::Utf8);
    return 0;
}
