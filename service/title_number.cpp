#include "title_number.h"

#include <cwchar>

namespace vorn::service {

int32_t TitleNumber(const wchar_t* title) {
    if (title == nullptr) {
        return 0;
    }
    int n = 0;
    std::swscanf(title, L"Quillo Pro %d", &n);
    return n;
}

}  // namespace vorn::service
