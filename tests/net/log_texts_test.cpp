// The server's log lines: the fixed text, then the value as digits or text.
#include "net/log_texts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A catalogue line as the server builds it, paired with the exact text expected; the two are
// compared whole.
struct CatalogueCase {
    std::u16string line;
    std::u16string expected;
};

class LogTextTest : public testing::TestWithParam<CatalogueCase> {};

TEST_P(LogTextTest, FixedTextThenValue)
{
    EXPECT_EQ(GetParam().line, GetParam().expected);
}

// WithCode keeps whatever separator the fixed text ends with: ":" with no space for bind, ": " for
// listen. SendError adds 99 asterisks, and Accepted takes values beyond 32 bits, such as
// 5000000000.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, LogTextTest,
    testing::Values(CatalogueCase{LogText::WithCode(LogText::kBindFailed, 10048), u" bind() failed:10048"},
                    CatalogueCase{LogText::WithCode(LogText::kListenFailed, 98), u" listen() failed: 98"},
                    CatalogueCase{LogText::WithCode(LogText::kCreatePortFailed, -1),
                                  u"CreateIoCompletionPort() failed: -1"},
                    CatalogueCase{LogText::Refused("192.0.2.7"), u"拒绝了不在允许范围内的连接,远程地址:192.0.2.7"},
                    CatalogueCase{LogText::SendError(32), u"WSASend ERROR:32" + std::u16string(99, u'*')},
                    CatalogueCase{LogText::Listening(9977), u"在端口9977建立了监听服务!"},
                    CatalogueCase{LogText::Listening(40000), u"在端口40000建立了监听服务!"},
                    CatalogueCase{LogText::Listening(65535), u"在端口65535建立了监听服务!"},
                    CatalogueCase{LogText::Accepted(12), u"收到一个连接,在本地地址:12"},
                    CatalogueCase{LogText::Accepted(5000000000LL), u"收到一个连接,在本地地址:5000000000"}));

}  // namespace
