; The velumo installer (makensis, from tools/package-windows): the program and its read-me and
; licences in Program Files\velumo, the screensaver in the system folder
; where Windows looks for screensavers, an uninstaller, and its entry in Apps & features.
;   makensis -DVERSION=... -DFILES=folder -DOUTPUT=setup.exe velumo.nsi
; A 64-bit installer, as the program is: it writes the 64-bit system folder and registry itself,
; with no redirection of a 32-bit one to undo (and runs under a Wine without 32-bit support).
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

Name "velumo ${VERSION}"
OutFile "${OUTPUT}"
InstallDir "$PROGRAMFILES64\velumo"
RequestExecutionLevel admin
ShowInstDetails show

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\velumo"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "velumo"
  SetOutPath "$INSTDIR"
  File "${FILES}\velumo.exe"
  File "${FILES}\README.txt"
  File "${FILES}\COPYING.txt"
  File "${FILES}\copyright.txt"
  File "${FILES}\mingw-w64-copyright.txt"
  File "${FILES}\gcc-copyright.txt"
  ; System32, where the Screen Saver Settings dialog looks for screensavers.
  SetOutPath "$SYSDIR"
  File "${FILES}\velumo.scr"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "velumo"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "velumo developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  Delete "$SYSDIR\velumo.scr"
  Delete "$INSTDIR\velumo.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\COPYING.txt"
  Delete "$INSTDIR\copyright.txt"
  Delete "$INSTDIR\mingw-w64-copyright.txt"
  Delete "$INSTDIR\gcc-copyright.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
