#include "stdcall_probe.h"

// int StdcallProbe(FARPROC function, const DWORD* arguments, int count,
//                  DWORD* result): pushes the arguments, calls, and returns
// ESP before the pushes minus ESP after the call, the bytes the callee
// left. EDI keeps the former across the call, since every convention
// preserves it.
extern "C" int StdcallProbe(FARPROC, const DWORD*, int, DWORD*);
asm(R"(
    .text
    .globl _StdcallProbe
_StdcallProbe:
    pushl %ebp
    movl  %esp, %ebp
    pushl %esi
    pushl %edi
    pushl %ebx
    movl  12(%ebp), %esi
    movl  16(%ebp), %ecx
    movl  %esp, %edi
1:  testl %ecx, %ecx
    jz    2f
    decl  %ecx
    pushl (%esi,%ecx,4)
    jmp   1b
2:  call  *8(%ebp)
    movl  20(%ebp), %ecx
    movl  %eax, (%ecx)
    movl  %edi, %eax
    subl  %esp, %eax
    movl  %edi, %esp
    popl  %ebx
    popl  %edi
    popl  %esi
    popl  %ebp
    ret
)");

ProbedCall CallStdcall(FARPROC function, const std::vector<DWORD>& arguments) {
  ProbedCall call{};
  call.bytesLeft =
      StdcallProbe(function, arguments.data(), static_cast<int>(arguments.size()), &call.result);
  return call;
}
