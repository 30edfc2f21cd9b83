<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Messages</name>
    <message>
        <source>I/O error %1</source>
        <translation>输入/输出错误 %1</translation>
    </message>
    <message>
        <source>Cannot create file %1</source>
        <translation>无法创建文件 %1</translation>
    </message>
    <message>
        <source>Cannot create %1</source>
        <translation>无法创建 %1</translation>
    </message>
    <message>
        <source>Resource %1 not found</source>
        <translation>找不到资源 %1</translation>
    </message>
    <message>
        <source>Code page %1 is not available</source>
        <translation>代码页 %1 不可用</translation>
    </message>
    <message>
        <source>The text of %1 ends at the end-of-file mark (Ctrl+Z) at byte offset %2; the bytes after it were not converted.</source>
        <translation>%1 的文本在字节偏移 %2 处的文件结束标记（Ctrl+Z）结束；其后的字节未转换。</translation>
    </message>
    <message>
        <source>File not found</source>
        <translation>找不到文件</translation>
    </message>
    <message>
        <source>Invalid filename</source>
        <translation>文件名无效</translation>
    </message>
    <message>
        <source>Too many open files</source>
        <translation>打开的文件过多</translation>
    </message>
    <message>
        <source>File access denied</source>
        <translation>拒绝访问文件</translation>
    </message>
    <message>
        <source>Read beyond end of file</source>
        <translation>读取超出文件末尾</translation>
    </message>
    <message>
        <source>Disk full</source>
        <translation>磁盘已满</translation>
    </message>
    <message>
        <source>Invalid numeric input</source>
        <translation>数字输入无效</translation>
    </message>
    <message>
        <source>Stream write error</source>
        <translation>写入流出错</translation>
    </message>
    <message>
        <source>Please choose a destination folder.</source>
        <translation>请选择目标文件夹。</translation>
    </message>
    <message>
        <source>The destination folder should not be the source folder.</source>
        <translation>目标文件夹不能是源文件夹。</translation>
    </message>
    <message>
        <source>.</source>
        <translation>。</translation>
    </message>
    <message>
        <source>The suffix should not contain &quot;/&quot;.</source>
        <translation>后缀不应包含“/”。</translation>
    </message>
    <message>
        <source>The destination of %1 is %2, one of the files to convert; nothing was converted.</source>
        <translation>%1 的目标文件是 %2，它也是要转换的文件之一；没有转换任何文件。</translation>
    </message>
    <message>
        <source>%1 and %2 have the same destination %3; nothing was converted.</source>
        <translation>%1 和 %2 的目标文件相同，都是 %3；没有转换任何文件。</translation>
    </message>
    <message>
        <source>1 file was not converted: %1</source>
        <translation>有 1 个文件没有转换：%1</translation>
    </message>
    <message>
        <source>%1 files were not converted, the first of them %2</source>
        <translation>有 %1 个文件没有转换，第一个是 %2</translation>
    </message>
    <message>
        <source>%1 looks like %2, not %3. Convert it anyway?</source>
        <translation>%1 看起来是 %2，而不是 %3。仍要转换吗？</translation>
    </message>
    <message>
        <source>These files look like other text than %1:
%2
Convert them anyway?</source>
        <translation>这些文件看起来不是 %1 文本：
%2
仍要转换吗？</translation>
    </message>
    <message>
        <source>Please choose a source file.</source>
        <translation>请选择源文件。</translation>
    </message>
    <message>
        <source>Please choose a destination file.</source>
        <translation>请选择目标文件。</translation>
    </message>
    <message>
        <source>%1 is not a file.</source>
        <translation>%1 不是文件。</translation>
    </message>
    <message>
        <source>The destination folder should not be inside the source folder %1.</source>
        <translation>目标文件夹不能位于源文件夹 %1 之内。</translation>
    </message>
    <message>
        <source>The source folder %1 should not be inside the destination folder.</source>
        <translation>源文件夹 %1 不能位于目标文件夹之内。</translation>
    </message>
    <message>
        <source>Converted: %1, left out: %2, failed: %3.</source>
        <translation>已转换：%1，已略过：%2，失败：%3。</translation>
    </message>
    <message>
        <source>%1 files left out, the first of them:</source>
        <translation>有 %1 个文件已略过，第一个是：</translation>
    </message>
    <message>
        <source>%1 files failed, the first of them:</source>
        <translation>有 %1 个文件转换失败，第一个是：</translation>
    </message>
    <message>
        <source>1 file left out:</source>
        <translation>有 1 个文件已略过：</translation>
    </message>
    <message>
        <source>1 file failed:</source>
        <translation>有 1 个文件转换失败：</translation>
    </message>
    <message>
        <source>The phrase table is damaged</source>
        <translation>词组表已损坏</translation>
    </message>
    <message>
        <source>not converted</source>
        <translation>未转换</translation>
    </message>
    <message>
        <source>1 character without counterpart became two spaces</source>
        <translation>1 个没有对应字符的字符变成了两个空格</translation>
    </message>
    <message>
        <source>%1 characters without counterpart became two spaces</source>
        <translation>%1 个没有对应字符的字符变成了两个空格</translation>
    </message>
    <message>
        <source>%1 converted, %2 left out, %3 failed</source>
        <translation>已转换 %1 个，已略过 %2 个，失败 %3 个</translation>
    </message>
    <message>
        <source>I/O error 6: the file is closed</source>
        <translation>输入/输出错误 6：文件已关闭</translation>
    </message>
    <message>
        <source>I/O error 32: another program has the file open</source>
        <translation>输入/输出错误 32：另一个程序已打开此文件</translation>
    </message>
    <message>
        <source>I/O error 32: the source and the destination are the same file</source>
        <translation>输入/输出错误 32：源文件和目标文件是同一个文件</translation>
    </message>
    <message>
        <source>I/O error 32: another program changed the file while it was read</source>
        <translation>输入/输出错误 32：另一个程序在读取此文件时更改了它</translation>
    </message>
    <message>
        <source>I/O error 33: the file cannot be locked</source>
        <translation>输入/输出错误 33：无法锁定文件</translation>
    </message>
    <message>
        <source>I/O error 109: the program reading the pipe has closed it</source>
        <translation>输入/输出错误 109：读取管道的程序已将其关闭</translation>
    </message>
    <message>
        <source>I/O error 223: the file would exceed the size limit</source>
        <translation>输入/输出错误 223：文件将超出大小限制</translation>
    </message>
    <message>
        <source>I/O error 1117: the device reported an input/output error</source>
        <translation>输入/输出错误 1117：设备报告了输入/输出错误</translation>
    </message>
    <message>
        <source>I/O error 1921: the symbolic links form a loop</source>
        <translation>输入/输出错误 1921：符号链接形成了循环</translation>
    </message>
    <message>
        <source>File name too long</source>
        <translation>文件名过长</translation>
    </message>
    <message>
        <source>looks like %1, not %2; not converted</source>
        <translation>看起来是 %1，而不是 %2；未转换</translation>
    </message>
    <message>
        <source>looks like %1 from byte %2, not %3; not converted</source>
        <translation>从第 %2 字节起看起来是 %1，而不是 %3；未转换</translation>
    </message>
    <message>
        <source>looks like %1 from byte %2, not %3; the output from there on is garbled</source>
        <translation>从第 %2 字节起看起来是 %1，而不是 %3；此后的输出是乱码</translation>
    </message>
    <message>
        <source>%1: %2 (%3)</source>
        <translation>%1：%2（%3）</translation>
    </message>
    <message>
        <source>cannot open for reading</source>
        <translation>无法打开以读取</translation>
    </message>
    <message>
        <source>cannot open for writing</source>
        <translation>无法打开以写入</translation>
    </message>
    <message>
        <source>cannot read</source>
        <translation>无法读取</translation>
    </message>
    <message>
        <source>cannot write</source>
        <translation>无法写入</translation>
    </message>
    <message>
        <source>cannot close</source>
        <translation>无法关闭</translation>
    </message>
    <message>
        <source>cannot create the folder</source>
        <translation>无法创建文件夹</translation>
    </message>
    <message>
        <source>cannot read the folder</source>
        <translation>无法读取文件夹</translation>
    </message>
    <message>
        <source>cannot finish writing</source>
        <translation>无法完成写入</translation>
    </message>
    <message>
        <source>1 file converted with a note:</source>
        <translation>有 1 个文件已转换，另有说明：</translation>
    </message>
    <message>
        <source>%1 files converted with a note, the first of them:</source>
        <translation>有 %1 个文件已转换，另有说明，第一个是：</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>权限不够</translation>
    </message>
    <message>
        <source>%1 in the temporary folder %2</source>
        <translation>%1（在临时文件夹 %2 中）</translation>
    </message>
    <message>
        <source>left half written by a stopped conversion; its old text was put back</source>
        <translation>被中断的转换只写了一半；已放回原来的内容</translation>
    </message>
    <message>
        <source>left half written; its old text is kept in %1</source>
        <translation>只写了一半；原来的内容保存在 %1</translation>
    </message>
    <message>
        <source>holds the old text of a file that a stopped conversion left half written</source>
        <translation>保存着被中断的转换只写了一半的文件原来的内容</translation>
    </message>
</context>
<context>
    <name>StatusText</name>
    <message>
        <source>Saved in %1: %2</source>
        <translation>已按 %1 保存：%2</translation>
    </message>
    <message>
        <source>; 1 character became &quot;?&quot;</source>
        <translation>；1 个字符变成了“?”</translation>
    </message>
    <message>
        <source>; %1 characters became &quot;?&quot;</source>
        <translation>；%1 个字符变成了“?”</translation>
    </message>
    <message>
        <source>Accomplished in %1 seconds</source>
        <translation>用时 %1 秒完成</translation>
    </message>
    <message>
        <source>Converting file %1 of %2: %3</source>
        <translation>正在转换第 %1 个文件（共 %2 个）：%3</translation>
    </message>
    <message>
        <source>; 1 character without counterpart became two spaces</source>
        <translation>；1 个没有对应字符的字符变成了两个空格</translation>
    </message>
    <message>
        <source>; %1 characters without counterpart became two spaces</source>
        <translation>；%1 个没有对应字符的字符变成了两个空格</translation>
    </message>
    <message>
        <source>Stopped by an error after %1 seconds</source>
        <translation>因出错于 %1 秒后停止</translation>
    </message>
    <message>
        <source>Finished with errors in %1 seconds</source>
        <translation>用时 %1 秒完成，但有错误</translation>
    </message>
    <message>
        <source>Nothing to convert: the list is empty</source>
        <translation>没有可转换的内容：清单为空</translation>
    </message>
    <message>
        <source>Cancelled after %1 seconds</source>
        <translation>已在 %1 秒后取消</translation>
    </message>
    <message>
        <source>Converting %1</source>
        <translation>正在转换 %1</translation>
    </message>
    <message>
        <source>; about %1 seconds left</source>
        <translation>；约剩 %1 秒</translation>
    </message>
    <message>
        <source>; about %1 minutes left</source>
        <translation>；约剩 %1 分钟</translation>
    </message>
    <message>
        <source>Stopped by an error: %1 of %2 files converted in %3 seconds</source>
        <translation>因出错而停止：%2 个文件中已转换 %1 个，用时 %3 秒</translation>
    </message>
    <message>
        <source>Finished with errors: %1 of %2 files converted in %3 seconds</source>
        <translation>完成但有错误：%2 个文件中已转换 %1 个，用时 %3 秒</translation>
    </message>
    <message>
        <source>Cancelled: %1 of %2 files converted in %3 seconds</source>
        <translation>已取消：%2 个文件中已转换 %1 个，用时 %3 秒</translation>
    </message>
</context>
<context>
    <name>TAboutPage</name>
    <message>
        <source>Quendrel

Version 1.0.0

Converts Chinese text between GB2312 (simplified characters) and Big5 (traditional characters), in either direction: text typed or pasted on the Memo page, one file on the File page, a batch of files on the Files page.

Drop files on the File page to pick the source, or on the Files page to list them.

Line ends are written as they were read, or all as CR LF with &quot;Windows line ends (CR LF)&quot;. Text that looks like UTF-8, or like the other encoding, is converted only when you say so.

Free software under the MIT licence; the licences of the data it carries are in /usr/share/doc/quendrel/copyright.

Its manual is /usr/share/doc/quendrel/README.md; quendrel-convert converts files from the command line (man quendrel-convert).</source>
        <translation>Quendrel

版本 1.0.0

在 GB2312（简体字）与 Big5（繁体字）之间双向转换中文文本：“便笺”页上输入或粘贴的文本，“文件”页上的单个文件，“多个文件”页上的一批文件。

把文件拖到“文件”页可选作源文件，拖到“多个文件”页可列入清单。

行尾按读入时的样子写出；勾选“Windows 行尾 (CR LF)”则一律写为 CR LF。看起来是 UTF-8 或另一种编码的文本，只有在您同意后才会转换。

自由软件，采用 MIT 许可证；所带数据的许可证见 /usr/share/doc/quendrel/copyright。

手册见 /usr/share/doc/quendrel/README.md；quendrel-convert 在命令行中转换文件（man quendrel-convert）。</translation>
    </message>
</context>
<context>
    <name>TConversionPage</name>
    <message>
        <source>Drop files on the File or Files page.</source>
        <translation>请将文件拖放到“文件”或“多个文件”页。</translation>
    </message>
    <message>
        <source>These are not files and were left out:</source>
        <translation>以下不是文件，已略过：</translation>
    </message>
</context>
<context>
    <name>TDirectoryChooser</name>
    <message>
        <source>Select Directory</source>
        <translation>选择文件夹</translation>
    </message>
    <message>
        <source>Directory &amp;name:</source>
        <translation>文件夹名(&amp;N)：</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>The specified directory does not exist. Create it?</source>
        <translation>指定的文件夹不存在。要创建吗？</translation>
    </message>
</context>
<context>
    <name>TFilePage</name>
    <message>
        <source>Click the right button to select a file</source>
        <translation>点击右侧按钮选择文件</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Click to select a file</source>
        <translation>点击选择文件</translation>
    </message>
    <message>
        <source>&amp;Source file:</source>
        <translation>源文件(&amp;S)：</translation>
    </message>
    <message>
        <source>&amp;Destination file:</source>
        <translation>目标文件(&amp;D)：</translation>
    </message>
    <message>
        <source>R&amp;ead as:</source>
        <translation>读取为(&amp;E):</translation>
    </message>
    <message>
        <source>UTF-8</source>
        <translation>UTF-8</translation>
    </message>
    <message>
        <source>Wri&amp;te as:</source>
        <translation>写入为(&amp;T):</translation>
    </message>
    <message>
        <source>The encoding the source is read in: the direction&apos;s own (GB for GB to Big5, Big5 for Big5 to GB) or UTF-8</source>
        <translation>读取源文件所用的编码：转换方向自身的编码（GB 转 Big5 时为 GB，Big5 转 GB 时为 Big5）或 UTF-8</translation>
    </message>
    <message>
        <source>GB or Big5</source>
        <translation>GB 或 Big5</translation>
    </message>
    <message>
        <source>The encoding the result is written in: the direction&apos;s own, UTF-8, or GB18030, which holds every character, where GB is written (Big5 to GB)</source>
        <translation>写入结果所用的编码：转换方向自身的编码、UTF-8，或在写入 GB 时（Big5 转 GB）使用容纳所有字符的 GB18030</translation>
    </message>
    <message>
        <source>Big5 or GB</source>
        <translation>Big5 或 GB</translation>
    </message>
    <message>
        <source>GB18030</source>
        <translation>GB18030</translation>
    </message>
</context>
<context>
    <name>TFilesPage</name>
    <message>
        <source>Click the right button to select files</source>
        <translation>点击右侧按钮选择文件</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Click to select files</source>
        <translation>点击选择文件</translation>
    </message>
    <message>
        <source>Click to select a folder: every file under it whose name matches the patterns</source>
        <translation>点击选择文件夹：其中名称符合模式的所有文件</translation>
    </message>
    <message>
        <source>The names of the files a folder adds, separated by &apos;;&apos;</source>
        <translation>文件夹中要加入的文件名称，以“;”分隔</translation>
    </message>
    <message>
        <source>Destination files:</source>
        <translation>目标文件：</translation>
    </message>
    <message>
        <source>The destination files will be like &apos;source_big5.txt&apos; or &apos;source_gb.txt&apos; by default.
You may customize the suffix name.</source>
        <translation>目标文件默认命名为“source_big5.txt”或“source_gb.txt”。
可以自定义后缀。</translation>
    </message>
    <message>
        <source>Click the right button to select a folder</source>
        <translation>点击右侧按钮选择文件夹</translation>
    </message>
    <message>
        <source>No file under these folders matches the patterns:</source>
        <translation>以下文件夹中没有符合模式的文件：</translation>
    </message>
    <message>
        <source>&amp;Source files:</source>
        <translation>源文件(&amp;S)：</translation>
    </message>
    <message>
        <source>F&amp;older...</source>
        <translation>文件夹(&amp;O)...</translation>
    </message>
    <message>
        <source>&amp;Patterns:</source>
        <translation>模式(&amp;P)：</translation>
    </message>
    <message>
        <source>In the s&amp;ame folder</source>
        <translation>在同一文件夹(&amp;A)</translation>
    </message>
    <message>
        <source>Suff&amp;ix:</source>
        <translation>后缀(&amp;I)：</translation>
    </message>
    <message>
        <source>&amp;Destination folder</source>
        <translation>目标文件夹(&amp;D)</translation>
    </message>
    <message>
        <source>I&amp;n the other folder</source>
        <translation>在另一文件夹(&amp;N)</translation>
    </message>
    <message>
        <source>R&amp;ead as:</source>
        <translation>读取为(&amp;E):</translation>
    </message>
    <message>
        <source>UTF-8</source>
        <translation>UTF-8</translation>
    </message>
    <message>
        <source>Wri&amp;te as:</source>
        <translation>写入为(&amp;T):</translation>
    </message>
    <message>
        <source>The encoding the source is read in: the direction&apos;s own (GB for GB to Big5, Big5 for Big5 to GB) or UTF-8</source>
        <translation>读取源文件所用的编码：转换方向自身的编码（GB 转 Big5 时为 GB，Big5 转 GB 时为 Big5）或 UTF-8</translation>
    </message>
    <message>
        <source>GB or Big5</source>
        <translation>GB 或 Big5</translation>
    </message>
    <message>
        <source>The encoding the result is written in: the direction&apos;s own, UTF-8, or GB18030, which holds every character, where GB is written (Big5 to GB)</source>
        <translation>写入结果所用的编码：转换方向自身的编码、UTF-8，或在写入 GB 时（Big5 转 GB）使用容纳所有字符的 GB18030</translation>
    </message>
    <message>
        <source>Big5 or GB</source>
        <translation>Big5 或 GB</translation>
    </message>
    <message>
        <source>GB18030</source>
        <translation>GB18030</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>Quendrel</source>
        <translation>Quendrel</translation>
    </message>
    <message>
        <source>&amp;Big5 to GB</source>
        <translation>&amp;Big5 转 GB</translation>
    </message>
    <message>
        <source>&amp;GB to Big5</source>
        <translation>&amp;GB 转 Big5</translation>
    </message>
    <message>
        <source>Mark the html file with &apos;gb2312&apos; or &apos;big5&apos;.</source>
        <translation>在 HTML 文件中标注“gb2312”或“big5”。</translation>
    </message>
    <message>
        <source>Convert whole words, so that a character with several counterparts becomes the one its word needs (头发 to 頭髮, not 頭發).</source>
        <translation>按整词转换，使有多个对应字符的字符按所在的词取正确的一个（头发转为頭髮，而不是頭發）。</translation>
    </message>
    <message>
        <source>By phrase, write the words used where the text goes: Taiwan&apos;s for simplified text, the mainland&apos;s for traditional text.</source>
        <translation>按词转换时，写出文字去向之地所用的词语：简体文字用台湾的词语，繁体文字用大陆的词语。</translation>
    </message>
    <message>
        <source>Lo&amp;cal words (软件 → 軟體)</source>
        <translation>本地词语（软件 → 軟體）(&amp;C)</translation>
    </message>
    <message>
        <source>Write every line end as CR LF, as Windows programs expect; unticked, each line end is written as it was read.</source>
        <translation>所有行尾都写为 CR LF，符合 Windows 程序的习惯；不勾选时，每个行尾按读入时的样子写出。</translation>
    </message>
    <message>
        <source>Select a Folder to Convert</source>
        <translation>选择要转换的文件夹</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Stop the conversion (Escape); the file being converted is not written</source>
        <translation>停止转换（Esc）；正在转换的文件不会写入</translation>
    </message>
    <message>
        <source>A conversion is under way. Cancel it and close the window?</source>
        <translation>正在进行转换。要取消转换并关闭窗口吗？</translation>
    </message>
    <message>
        <source>Modify &amp;html charset</source>
        <translation>修改 HTML 字符集(&amp;H)</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>退出(&amp;X)</translation>
    </message>
    <message>
        <source>Convert by ph&amp;rase</source>
        <translation>按词转换(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Windows line ends (CR LF)</source>
        <translation>Windows 行尾 (CR LF)(&amp;W)</translation>
    </message>
    <message>
        <source>Abo&amp;ut</source>
        <translation>关于(&amp;U)</translation>
    </message>
    <message>
        <source>&amp;Memo</source>
        <translation>便笺(&amp;M)</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>文件(&amp;F)</translation>
    </message>
    <message>
        <source>Fi&amp;les</source>
        <translation>多个文件(&amp;L)</translation>
    </message>
</context>
<context>
    <name>TMemoPage</name>
    <message>
        <source>C&amp;opy</source>
        <translation>复制(&amp;O)</translation>
    </message>
    <message>
        <source>Copy selected text to the clipboard</source>
        <translation>将选中的文本复制到剪贴板</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>粘贴(&amp;P)</translation>
    </message>
    <message>
        <source>Paste from the clipboard</source>
        <translation>从剪贴板粘贴</translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <translation>全选(&amp;A)</translation>
    </message>
    <message>
        <source>Cl&amp;ear</source>
        <translation>清除(&amp;E)</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>保存(&amp;S)</translation>
    </message>
    <message>
        <source>1 character cannot be written in %1: &quot;%2&quot;. Save the file in UTF-8, which holds every character, or with &quot;?&quot; in its place?</source>
        <translation>有 1 个字符无法以 %1 写入：“%2”。要以可容纳所有字符的 UTF-8 保存文件，还是以“?”取代它？</translation>
    </message>
    <message>
        <source>%1 characters cannot be written in %2; the first is &quot;%3&quot;. Save the file in UTF-8, which holds every character, or with &quot;?&quot; in their place?</source>
        <translation>有 %1 个字符无法以 %2 写入，第一个是“%3”。要以可容纳所有字符的 UTF-8 保存文件，还是以“?”取代它们？</translation>
    </message>
    <message>
        <source>Save with &quot;?&quot;</source>
        <translation>以“?”保存</translation>
    </message>
    <message>
        <source>Save in &amp;UTF-8</source>
        <translation>以 UTF-8 保存(&amp;U)</translation>
    </message>
</context>
<context>
    <name>TMemoSaveDialog</name>
    <message>
        <source>&amp;Encoding:</source>
        <translation>编码(&amp;E)：</translation>
    </message>
</context>
<context>
    <name>TWrongInputs</name>
    <message>
        <source>&amp;Read as UTF-8</source>
        <translation>按 UTF-8 读取(&amp;R)</translation>
    </message>
</context>
<context>
    <name>TextKinds</name>
    <message>
        <source>UTF-8 text</source>
        <translation>UTF-8 文本</translation>
    </message>
    <message>
        <source>GB2312 text</source>
        <translation>GB2312 文本</translation>
    </message>
    <message>
        <source>Big5 text</source>
        <translation>Big5 文本</translation>
    </message>
    <message>
        <source>binary data</source>
        <translation>二进制数据</translation>
    </message>
</context>
</TS>
