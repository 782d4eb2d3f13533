/*
 * CMainFrame's menu, full screen and restored forms, cursor, DPI changes and monitor geometry.
 * OnRButtonDown builds a popup from ContextMenuNow, logs what it offers, tracks it until the user
 * chooses, and passes the chosen id to OnMenuCommand. ShowFullScreen strips the frame and
 * stretches the topmost window over its whole monitor; ShowRestored puts the frame back and drops
 * topmost. MonitorRect follows the window once it exists, while WorkArea always uses the target
 * monitor or the primary.
 */
#include <windows.h>

#include <memory>
#include <type_traits>

#include "log/diag_log.h"
#include "app/win32/main_frame.h"
#include "app/win32/window_styles.h"

namespace {

// The popup is destroyed on every path out of OnRButtonDown, after tracking as well as on an early
// return.
struct MenuDeleter {
    void operator()(HMENU h) const { DestroyMenu(h); }
};
using UniqueMenu = std::unique_ptr<std::remove_pointer_t<HMENU>, MenuDeleter>;

const wchar_t* Wide(const std::u16string& text)
{
    // wchar_t and char16_t are both 16-bit on Windows; the pointer lives only as long as the
    // string it came from.
    return reinterpret_cast<const wchar_t*>(text.c_str());
}

}  // namespace

void CMainFrame::OnRButtonDown()
{
    UniqueMenu menu(CreatePopupMenu());
    if (!menu) return;
    // A menu's texts cannot be read back from the screen; the log says what it offered.
    std::u16string offered;
    for (const MenuItem& item : ContextMenuNow()) {
        // An item with command 0 is a separator; it takes no part in the log line.
        if (item.nCommand == 0) {
            AppendMenuW(menu.get(), MF_SEPARATOR, 0, nullptr);
            continue;
        }
        AppendMenuW(menu.get(), MF_STRING, item.nCommand, Wide(item.text));
        if (item.bChecked) CheckMenuItem(menu.get(), item.nCommand, MF_BYCOMMAND | MF_CHECKED);
        // Items "Full screen", checked, and "Exit" log as "Full screen" (checked), "Exit".
        offered += (offered.empty() ? u"\"" : u", \"") + item.text + (item.bChecked ? u"\" (checked)" : u"\"");
    }
    WriteLog(u"context menu: " + offered);
    // At the cursor, not at the click; either button chooses an item.
    POINT pt{};
    GetCursorPos(&pt);
    // TPM_RETURNCMD makes the call return the chosen id instead of posting WM_COMMAND, and 0 when
    // the menu is dismissed; OnMenuCommand receives that 0 too.
    const int nChosen = TrackPopupMenu(menu.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON, pt.x, pt.y, 0, m_hWnd, nullptr);
    OnMenuCommand(nChosen);
}

void CMainFrame::ShowFullScreen()
{
    SetForegroundWindow(m_hWnd);
    SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
    ShowWindow(m_hWnd, SW_SHOWNORMAL);
    // The window thread never sleeps: the style changes at once, without the pause for
    // the restore's animation.
    const LONG style = GetWindowLongW(m_hWnd, GWL_STYLE);
    // The frame bits are removed and WS_POPUP put in their place.
    SetWindowLongW(m_hWnd, GWL_STYLE, static_cast<LONG>((static_cast<DWORD>(style) & ~kFrameBits) | WS_POPUP));
    ShowWindow(m_hWnd, SW_MAXIMIZE);
    // A maximised window covers the work area; full screen covers the whole monitor,
    // the taskbar's band included.
    const RECT monitor = MonitorRect();
    // SWP_FRAMECHANGED makes the new style take effect. A monitor at 1920,0 of 2560x1440 gives a
    // window at 1920,0 that is 2560x1440.
    SetWindowPos(m_hWnd, HWND_TOPMOST, monitor.left, monitor.top, monitor.right - monitor.left,
                 monitor.bottom - monitor.top, SWP_FRAMECHANGED);
}

void CMainFrame::ShowRestored()
{
    SetWindowPos(m_hWnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
    const LONG style = GetWindowLongW(m_hWnd, GWL_STYLE);
    // WS_POPUP stays alongside the frame bits; SWP_FRAMECHANGED below applies the restored frame
    // before the window is shown normal.
    SetWindowLongW(m_hWnd, GWL_STYLE, static_cast<LONG>(static_cast<DWORD>(style) | WS_POPUP | kFrameBits));
    SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
    ShowWindow(m_hWnd, SW_SHOWNORMAL);
}

void CMainFrame::SetCursorShown(bool bShown)
{
    if (bShown) {
        SetCursor(LoadCursorW(nullptr, kArrowCursor));
        return;
    }
    POINT pt{};
    // Hidden only while the cursor is over this window; another window's cursor is left alone.
    if (GetCursorPos(&pt) && WindowFromPoint(pt) == m_hWnd) SetCursor(nullptr);
}


void CMainFrame::OnDpiChanged(const RECT& suggested)
{
    // In full screen the suggested rectangle is ignored: the window covers its monitor again at
    // the new DPI.
    if (m_bFullScreen) {
        ShowFullScreen();
        return;
    }
    SetWindowPos(m_hWnd, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

RECT CMainFrame::MonitorRect() const
{
    MONITORINFO info{};
    info.cbSize = sizeof info;
    // Once the window exists, its nearest monitor, so full screen follows a moved window; before
    // that the target monitor, else the one holding the origin, the primary.
    const HMONITOR hMonitor = m_hWnd != nullptr ? MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST)
                              : m_hTargetMonitor != nullptr ? m_hTargetMonitor
                                                            : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    // When the monitor cannot be read, the primary screen's size from the system metrics.
    if (!GetMonitorInfoW(hMonitor, &info)) return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return info.rcMonitor;
}

RECT CMainFrame::WorkArea() const
{
    MONITORINFO info{};
    info.cbSize = sizeof info;
    // Unlike MonitorRect, it ignores where the window now is.
    const HMONITOR hMonitor = m_hTargetMonitor != nullptr ? m_hTargetMonitor
                                                          : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    if (!GetMonitorInfoW(hMonitor, &info)) return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return info.rcWork;
}
