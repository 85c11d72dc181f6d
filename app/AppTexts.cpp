/*
 * Turns the UTF-8 interface texts into code-page bytes by way of QString.
 */
#include "app/AppTexts.h"

#include <QString>

#include "framework/CodePage.h"

namespace texts {

std::string Gbk(const char* utf8)
{
    return ToCodePage(QString::fromUtf8(utf8));
}

}  // namespace texts
