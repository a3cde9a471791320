// The product data that travels between plants in a telegram. A telegram that reads must
// give the same telegram when sent again.

#include "FuzzSupport.h"

#include "core/BoundedReaderErrors.h"
#include "core/XStream.h"
#include "plant/ElDyn.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korvex::fuzz;
    return Run([&] {
        TDynBaseData product;
        TXStream in(Bytes(data, size));
        try {
            product.ReceiveData(in);
        } catch (const korvex::EBoundedRead&) {
            return;
        }
        TXStream first;
        product.SendData(first);
        TDynBaseData back;
        TXStream again(first.Telegram());
        back.ReceiveData(again);
        TXStream second;
        back.SendData(second);
        if (!std::equal(first.Telegram().begin(), first.Telegram().end(), second.Telegram().begin(),
                        second.Telegram().end()))
            Finding("a product telegram changes when read and sent again");
    });
}
