// Any cell text either reads as an integer or fails with the conversion
// message; a value read writes back as text that reads the same.
#include "table/failure.h"
#include "table/intconv.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<qint32> value = parseInteger(text);
    try {
        const qint32 read = readInteger(text);
        if (!value || read != *value)
            std::abort();
    } catch (const Failure &failure) {
        if (value || failure.message() != QStringLiteral("'%1' is not a valid integer value").arg(text))
            std::abort();
        return 0;
    }
    if (parseInteger(integerText(*value)) != value)
        std::abort();
    return 0;
}
