#pragma once
// The text columns of a branch row (t_netinfo) as both programs take them
// from the operator: the branch dialog of the main program and the company
// page of the setup program give their boxes these limits, in GBK bytes as
// every text limit of the system, and the same characters for the code.
#include <QString>

namespace common {

inline constexpr int NetNameBytes = 20;          // 网点名称 (netname)
inline constexpr int MnemonicBytes = 20;         // 助记码 (Mnemoniccode)
inline constexpr int CompanyNameBytes = 50;      // 公司名称 (netcompanyname)
inline constexpr int NetCodeLength = 4;          // 网点代码 (netno), characters
inline constexpr int ShortNameChars = 1;         // 网点简称 (netshotname), characters
// (The main program keeps the last two in its globals NetNoLength and
// ShortNameLength, the setup program the short name's in ShortNameLength.)

// The code is numeric text: the next proposal is the greatest code plus one
// and the code starts every waybill, loading-list and payment-slip number.
bool IsNetCodeChar(char32_t c);
// What the code takes, for the refusal "网点代码只能输入数字！".
QString NetCodeCharsText();
// Leaving the code: trimmed and left-padded with "0" to `width` characters
// (7 becomes 0007); a longer code stays as it is.
QString PadNetCode(const QString &text, int width = NetCodeLength);

} // namespace common
