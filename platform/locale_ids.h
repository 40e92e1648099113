// Locale figures logged at start-up.
#pragma once

// 65001 when the locale's character set is UTF-8, else 0.
unsigned oem_code_page();
// 0x0804 when the system locale is Chinese, 0x0409 otherwise.
unsigned ui_language_id();
