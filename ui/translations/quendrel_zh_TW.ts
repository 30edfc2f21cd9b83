<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW">
<context>
    <name>Messages</name>
    <message>
        <source>I/O error %1</source>
        <translation>輸入/輸出錯誤 %1</translation>
    </message>
    <message>
        <source>Cannot create file %1</source>
        <translation>無法建立檔案 %1</translation>
    </message>
    <message>
        <source>Cannot create %1</source>
        <translation>無法建立 %1</translation>
    </message>
    <message>
        <source>Resource %1 not found</source>
        <translation>找不到資源 %1</translation>
    </message>
    <message>
        <source>Code page %1 is not available</source>
        <translation>字碼頁 %1 無法使用</translation>
    </message>
    <message>
        <source>The text of %1 ends at the end-of-file mark (Ctrl+Z) at byte offset %2; the bytes after it were not converted.</source>
        <translation>%1 的文字在位元組位移 %2 處的檔案結束標記（Ctrl+Z）結束；其後的位元組未轉換。</translation>
    </message>
    <message>
        <source>File not found</source>
        <translation>找不到檔案</translation>
    </message>
    <message>
        <source>Invalid filename</source>
        <translation>檔名無效</translation>
    </message>
    <message>
        <source>Too many open files</source>
        <translation>開啟的檔案過多</translation>
    </message>
    <message>
        <source>File access denied</source>
        <translation>拒絕存取檔案</translation>
    </message>
    <message>
        <source>Read beyond end of file</source>
        <translation>讀取超出檔案結尾</translation>
    </message>
    <message>
        <source>Disk full</source>
        <translation>磁碟已滿</translation>
    </message>
    <message>
        <source>Invalid numeric input</source>
        <translation>數字輸入無效</translation>
    </message>
    <message>
        <source>Stream write error</source>
        <translation>寫入串流錯誤</translation>
    </message>
    <message>
        <source>Please choose a destination folder.</source>
        <translation>請選擇目的資料夾。</translation>
    </message>
    <message>
        <source>The destination folder should not be the source folder.</source>
        <translation>目的資料夾不可為來源資料夾。</translation>
    </message>
    <message>
        <source>.</source>
        <translation>。</translation>
    </message>
    <message>
        <source>The suffix should not contain &quot;/&quot;.</source>
        <translation>後綴不應包含「/」。</translation>
    </message>
    <message>
        <source>The destination of %1 is %2, one of the files to convert; nothing was converted.</source>
        <translation>%1 的目的檔是 %2，它也是要轉換的檔案之一；沒有轉換任何檔案。</translation>
    </message>
    <message>
        <source>%1 and %2 have the same destination %3; nothing was converted.</source>
        <translation>%1 和 %2 的目的檔相同，都是 %3；沒有轉換任何檔案。</translation>
    </message>
    <message>
        <source>1 file was not converted: %1</source>
        <translation>有 1 個檔案沒有轉換：%1</translation>
    </message>
    <message>
        <source>%1 files were not converted, the first of them %2</source>
        <translation>有 %1 個檔案沒有轉換，第一個是 %2</translation>
    </message>
    <message>
        <source>%1 looks like %2, not %3. Convert it anyway?</source>
        <translation>%1 看起來是 %2，而不是 %3。仍要轉換嗎？</translation>
    </message>
    <message>
        <source>These files look like other text than %1:
%2
Convert them anyway?</source>
        <translation>這些檔案看起來不是 %1 文字：
%2
仍要轉換嗎？</translation>
    </message>
    <message>
        <source>Please choose a source file.</source>
        <translation>請選擇來源檔案。</translation>
    </message>
    <message>
        <source>Please choose a destination file.</source>
        <translation>請選擇目的檔案。</translation>
    </message>
    <message>
        <source>%1 is not a file.</source>
        <translation>%1 不是檔案。</translation>
    </message>
    <message>
        <source>The destination folder should not be inside the source folder %1.</source>
        <translation>目的資料夾不能位於來源資料夾 %1 之內。</translation>
    </message>
    <message>
        <source>The source folder %1 should not be inside the destination folder.</source>
        <translation>來源資料夾 %1 不能位於目的資料夾之內。</translation>
    </message>
    <message>
        <source>Converted: %1, left out: %2, failed: %3.</source>
        <translation>已轉換：%1，已略過：%2，失敗：%3。</translation>
    </message>
    <message>
        <source>%1 files left out, the first of them:</source>
        <translation>有 %1 個檔案已略過，第一個是：</translation>
    </message>
    <message>
        <source>%1 files failed, the first of them:</source>
        <translation>有 %1 個檔案轉換失敗，第一個是：</translation>
    </message>
    <message>
        <source>1 file left out:</source>
        <translation>有 1 個檔案已略過：</translation>
    </message>
    <message>
        <source>1 file failed:</source>
        <translation>有 1 個檔案轉換失敗：</translation>
    </message>
    <message>
        <source>The phrase table is damaged</source>
        <translation>詞組表已損毀</translation>
    </message>
    <message>
        <source>not converted</source>
        <translation>未轉換</translation>
    </message>
    <message>
        <source>1 character without counterpart became two spaces</source>
        <translation>1 個沒有對應字元的字元變成了兩個空格</translation>
    </message>
    <message>
        <source>%1 characters without counterpart became two spaces</source>
        <translation>%1 個沒有對應字元的字元變成了兩個空格</translation>
    </message>
    <message>
        <source>%1 converted, %2 left out, %3 failed</source>
        <translation>已轉換 %1 個，已略過 %2 個，失敗 %3 個</translation>
    </message>
    <message>
        <source>I/O error 6: the file is closed</source>
        <translation>輸入/輸出錯誤 6：檔案已關閉</translation>
    </message>
    <message>
        <source>I/O error 32: another program has the file open</source>
        <translation>輸入/輸出錯誤 32：另一個程式已開啟此檔案</translation>
    </message>
    <message>
        <source>I/O error 32: the source and the destination are the same file</source>
        <translation>輸入/輸出錯誤 32：來源檔案和目的檔案是同一個檔案</translation>
    </message>
    <message>
        <source>I/O error 32: another program changed the file while it was read</source>
        <translation>輸入/輸出錯誤 32：另一個程式在讀取此檔案時變更了它</translation>
    </message>
    <message>
        <source>I/O error 33: the file cannot be locked</source>
        <translation>輸入/輸出錯誤 33：無法鎖定檔案</translation>
    </message>
    <message>
        <source>I/O error 109: the program reading the pipe has closed it</source>
        <translation>輸入/輸出錯誤 109：讀取管線的程式已將其關閉</translation>
    </message>
    <message>
        <source>I/O error 223: the file would exceed the size limit</source>
        <translation>輸入/輸出錯誤 223：檔案將超出大小限制</translation>
    </message>
    <message>
        <source>I/O error 1117: the device reported an input/output error</source>
        <translation>輸入/輸出錯誤 1117：裝置回報了輸入/輸出錯誤</translation>
    </message>
    <message>
        <source>I/O error 1921: the symbolic links form a loop</source>
        <translation>輸入/輸出錯誤 1921：符號連結形成了迴圈</translation>
    </message>
    <message>
        <source>File name too long</source>
        <translation>檔名過長</translation>
    </message>
    <message>
        <source>looks like %1, not %2; not converted</source>
        <translation>看起來是 %1，而不是 %2；未轉換</translation>
    </message>
    <message>
        <source>looks like %1 from byte %2, not %3; not converted</source>
        <translation>從第 %2 個位元組起看起來是 %1，而不是 %3；未轉換</translation>
    </message>
    <message>
        <source>looks like %1 from byte %2, not %3; the output from there on is garbled</source>
        <translation>從第 %2 個位元組起看起來是 %1，而不是 %3；此後的輸出是亂碼</translation>
    </message>
    <message>
        <source>%1: %2 (%3)</source>
        <translation>%1：%2（%3）</translation>
    </message>
    <message>
        <source>cannot open for reading</source>
        <translation>無法開啟以讀取</translation>
    </message>
    <message>
        <source>cannot open for writing</source>
        <translation>無法開啟以寫入</translation>
    </message>
    <message>
        <source>cannot read</source>
        <translation>無法讀取</translation>
    </message>
    <message>
        <source>cannot write</source>
        <translation>無法寫入</translation>
    </message>
    <message>
        <source>cannot close</source>
        <translation>無法關閉</translation>
    </message>
    <message>
        <source>cannot create the folder</source>
        <translation>無法建立資料夾</translation>
    </message>
    <message>
        <source>cannot read the folder</source>
        <translation>無法讀取資料夾</translation>
    </message>
    <message>
        <source>cannot finish writing</source>
        <translation>無法完成寫入</translation>
    </message>
    <message>
        <source>1 file converted with a note:</source>
        <translation>有 1 個檔案已轉換，另有說明：</translation>
    </message>
    <message>
        <source>%1 files converted with a note, the first of them:</source>
        <translation>有 %1 個檔案已轉換，另有說明，第一個是：</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>權限不足</translation>
    </message>
    <message>
        <source>%1 in the temporary folder %2</source>
        <translation>%1（在暫存資料夾 %2 中）</translation>
    </message>
    <message>
        <source>left half written by a stopped conversion; its old text was put back</source>
        <translation>被中斷的轉換只寫了一半；已放回原來的內容</translation>
    </message>
    <message>
        <source>left half written; its old text is kept in %1</source>
        <translation>只寫了一半；原來的內容保存在 %1</translation>
    </message>
    <message>
        <source>holds the old text of a file that a stopped conversion left half written</source>
        <translation>保存著被中斷的轉換只寫了一半的檔案原來的內容</translation>
    </message>
</context>
<context>
    <name>StatusText</name>
    <message>
        <source>Saved in %1: %2</source>
        <translation>已依 %1 儲存：%2</translation>
    </message>
    <message>
        <source>; 1 character became &quot;?&quot;</source>
        <translation>；1 個字元變成了「?」</translation>
    </message>
    <message>
        <source>; %1 characters became &quot;?&quot;</source>
        <translation>；%1 個字元變成了「?」</translation>
    </message>
    <message>
        <source>Accomplished in %1 seconds</source>
        <translation>用時 %1 秒完成</translation>
    </message>
    <message>
        <source>Converting file %1 of %2: %3</source>
        <translation>正在轉換第 %1 個檔案（共 %2 個）：%3</translation>
    </message>
    <message>
        <source>; 1 character without counterpart became two spaces</source>
        <translation>；1 個沒有對應字元的字元變成了兩個空格</translation>
    </message>
    <message>
        <source>; %1 characters without counterpart became two spaces</source>
        <translation>；%1 個沒有對應字元的字元變成了兩個空格</translation>
    </message>
    <message>
        <source>Stopped by an error after %1 seconds</source>
        <translation>因發生錯誤於 %1 秒後停止</translation>
    </message>
    <message>
        <source>Finished with errors in %1 seconds</source>
        <translation>費時 %1 秒完成，但有錯誤</translation>
    </message>
    <message>
        <source>Nothing to convert: the list is empty</source>
        <translation>沒有可轉換的內容：清單是空的</translation>
    </message>
    <message>
        <source>Cancelled after %1 seconds</source>
        <translation>已在 %1 秒後取消</translation>
    </message>
    <message>
        <source>Converting %1</source>
        <translation>正在轉換 %1</translation>
    </message>
    <message>
        <source>; about %1 seconds left</source>
        <translation>；約剩 %1 秒</translation>
    </message>
    <message>
        <source>; about %1 minutes left</source>
        <translation>；約剩 %1 分鐘</translation>
    </message>
    <message>
        <source>Stopped by an error: %1 of %2 files converted in %3 seconds</source>
        <translation>因發生錯誤而停止：%2 個檔案中已轉換 %1 個，用時 %3 秒</translation>
    </message>
    <message>
        <source>Finished with errors: %1 of %2 files converted in %3 seconds</source>
        <translation>完成但有錯誤：%2 個檔案中已轉換 %1 個，用時 %3 秒</translation>
    </message>
    <message>
        <source>Cancelled: %1 of %2 files converted in %3 seconds</source>
        <translation>已取消：%2 個檔案中已轉換 %1 個，用時 %3 秒</translation>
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

在 GB2312（簡體字）與 Big5（繁體字）之間雙向轉換中文文字：「便箋」頁上輸入或貼上的文字，「檔案」頁上的單一檔案，「多個檔案」頁上的一批檔案。

把檔案拖到「檔案」頁可選為來源檔，拖到「多個檔案」頁可列入清單。

行尾依讀入時的樣子寫出；勾選「Windows 行尾 (CR LF)」則一律寫為 CR LF。看起來是 UTF-8 或另一種編碼的文字，只有在您同意後才會轉換。

自由軟體，採用 MIT 授權條款；所附資料的授權條款見 /usr/share/doc/quendrel/copyright。

使用手冊見 /usr/share/doc/quendrel/README.md；quendrel-convert 在命令列中轉換檔案（man quendrel-convert）。</translation>
    </message>
</context>
<context>
    <name>TConversionPage</name>
    <message>
        <source>Drop files on the File or Files page.</source>
        <translation>請將檔案拖放到「檔案」或「多個檔案」頁。</translation>
    </message>
    <message>
        <source>These are not files and were left out:</source>
        <translation>以下不是檔案，已略過：</translation>
    </message>
</context>
<context>
    <name>TDirectoryChooser</name>
    <message>
        <source>Select Directory</source>
        <translation>選擇資料夾</translation>
    </message>
    <message>
        <source>Directory &amp;name:</source>
        <translation>資料夾名稱(&amp;N)：</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>確認</translation>
    </message>
    <message>
        <source>The specified directory does not exist. Create it?</source>
        <translation>指定的資料夾不存在。要建立嗎？</translation>
    </message>
</context>
<context>
    <name>TFilePage</name>
    <message>
        <source>Click the right button to select a file</source>
        <translation>按一下右側按鈕選擇檔案</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Click to select a file</source>
        <translation>按一下選擇檔案</translation>
    </message>
    <message>
        <source>&amp;Source file:</source>
        <translation>來源檔案(&amp;S)：</translation>
    </message>
    <message>
        <source>&amp;Destination file:</source>
        <translation>目的檔案(&amp;D)：</translation>
    </message>
    <message>
        <source>R&amp;ead as:</source>
        <translation>讀取為(&amp;E):</translation>
    </message>
    <message>
        <source>UTF-8</source>
        <translation>UTF-8</translation>
    </message>
    <message>
        <source>Wri&amp;te as:</source>
        <translation>寫入為(&amp;T):</translation>
    </message>
    <message>
        <source>The encoding the source is read in: the direction&apos;s own (GB for GB to Big5, Big5 for Big5 to GB) or UTF-8</source>
        <translation>讀取來源檔案所用的編碼：轉換方向自身的編碼（GB 轉 Big5 時為 GB，Big5 轉 GB 時為 Big5）或 UTF-8</translation>
    </message>
    <message>
        <source>GB or Big5</source>
        <translation>GB 或 Big5</translation>
    </message>
    <message>
        <source>The encoding the result is written in: the direction&apos;s own, UTF-8, or GB18030, which holds every character, where GB is written (Big5 to GB)</source>
        <translation>寫入結果所用的編碼：轉換方向自身的編碼、UTF-8，或在寫入 GB 時（Big5 轉 GB）使用容納所有字元的 GB18030</translation>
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
        <translation>按一下右側按鈕選擇檔案</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Click to select files</source>
        <translation>按一下選擇檔案</translation>
    </message>
    <message>
        <source>Click to select a folder: every file under it whose name matches the patterns</source>
        <translation>按一下選擇資料夾：其中名稱符合模式的所有檔案</translation>
    </message>
    <message>
        <source>The names of the files a folder adds, separated by &apos;;&apos;</source>
        <translation>資料夾中要加入的檔案名稱，以「;」分隔</translation>
    </message>
    <message>
        <source>Destination files:</source>
        <translation>目的檔案：</translation>
    </message>
    <message>
        <source>The destination files will be like &apos;source_big5.txt&apos; or &apos;source_gb.txt&apos; by default.
You may customize the suffix name.</source>
        <translation>目的檔案預設命名為「source_big5.txt」或「source_gb.txt」。
可以自訂後綴。</translation>
    </message>
    <message>
        <source>Click the right button to select a folder</source>
        <translation>按一下右側按鈕選擇資料夾</translation>
    </message>
    <message>
        <source>No file under these folders matches the patterns:</source>
        <translation>以下資料夾中沒有符合模式的檔案：</translation>
    </message>
    <message>
        <source>&amp;Source files:</source>
        <translation>來源檔案(&amp;S)：</translation>
    </message>
    <message>
        <source>F&amp;older...</source>
        <translation>資料夾(&amp;O)...</translation>
    </message>
    <message>
        <source>&amp;Patterns:</source>
        <translation>模式(&amp;P)：</translation>
    </message>
    <message>
        <source>In the s&amp;ame folder</source>
        <translation>在同一資料夾(&amp;A)</translation>
    </message>
    <message>
        <source>Suff&amp;ix:</source>
        <translation>後綴(&amp;I)：</translation>
    </message>
    <message>
        <source>&amp;Destination folder</source>
        <translation>目的資料夾(&amp;D)</translation>
    </message>
    <message>
        <source>I&amp;n the other folder</source>
        <translation>在另一資料夾(&amp;N)</translation>
    </message>
    <message>
        <source>R&amp;ead as:</source>
        <translation>讀取為(&amp;E):</translation>
    </message>
    <message>
        <source>UTF-8</source>
        <translation>UTF-8</translation>
    </message>
    <message>
        <source>Wri&amp;te as:</source>
        <translation>寫入為(&amp;T):</translation>
    </message>
    <message>
        <source>The encoding the source is read in: the direction&apos;s own (GB for GB to Big5, Big5 for Big5 to GB) or UTF-8</source>
        <translation>讀取來源檔案所用的編碼：轉換方向自身的編碼（GB 轉 Big5 時為 GB，Big5 轉 GB 時為 Big5）或 UTF-8</translation>
    </message>
    <message>
        <source>GB or Big5</source>
        <translation>GB 或 Big5</translation>
    </message>
    <message>
        <source>The encoding the result is written in: the direction&apos;s own, UTF-8, or GB18030, which holds every character, where GB is written (Big5 to GB)</source>
        <translation>寫入結果所用的編碼：轉換方向自身的編碼、UTF-8，或在寫入 GB 時（Big5 轉 GB）使用容納所有字元的 GB18030</translation>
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
        <translation>&amp;Big5 轉 GB</translation>
    </message>
    <message>
        <source>&amp;GB to Big5</source>
        <translation>&amp;GB 轉 Big5</translation>
    </message>
    <message>
        <source>Mark the html file with &apos;gb2312&apos; or &apos;big5&apos;.</source>
        <translation>在 HTML 檔案中標示「gb2312」或「big5」。</translation>
    </message>
    <message>
        <source>Convert whole words, so that a character with several counterparts becomes the one its word needs (头发 to 頭髮, not 頭發).</source>
        <translation>按整詞轉換，使有多個對應字元的字元依所在的詞取正確的一個（头发轉為頭髮，而不是頭發）。</translation>
    </message>
    <message>
        <source>By phrase, write the words used where the text goes: Taiwan&apos;s for simplified text, the mainland&apos;s for traditional text.</source>
        <translation>按詞轉換時，寫出文字去向之地所用的詞語：簡體文字用台灣的詞語，繁體文字用大陸的詞語。</translation>
    </message>
    <message>
        <source>Lo&amp;cal words (软件 → 軟體)</source>
        <translation>在地用語（软件 → 軟體）(&amp;C)</translation>
    </message>
    <message>
        <source>Write every line end as CR LF, as Windows programs expect; unticked, each line end is written as it was read.</source>
        <translation>所有行尾都寫為 CR LF，符合 Windows 程式的習慣；不勾選時，每個行尾依讀入時的樣子寫出。</translation>
    </message>
    <message>
        <source>Select a Folder to Convert</source>
        <translation>選擇要轉換的資料夾</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Stop the conversion (Escape); the file being converted is not written</source>
        <translation>停止轉換（Esc）；正在轉換的檔案不會寫入</translation>
    </message>
    <message>
        <source>A conversion is under way. Cancel it and close the window?</source>
        <translation>正在進行轉換。要取消轉換並關閉視窗嗎？</translation>
    </message>
    <message>
        <source>Modify &amp;html charset</source>
        <translation>修改 HTML 字元集(&amp;H)</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>結束(&amp;X)</translation>
    </message>
    <message>
        <source>Convert by ph&amp;rase</source>
        <translation>按詞轉換(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Windows line ends (CR LF)</source>
        <translation>Windows 行尾 (CR LF)(&amp;W)</translation>
    </message>
    <message>
        <source>Abo&amp;ut</source>
        <translation>關於(&amp;U)</translation>
    </message>
    <message>
        <source>&amp;Memo</source>
        <translation>便箋(&amp;M)</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>檔案(&amp;F)</translation>
    </message>
    <message>
        <source>Fi&amp;les</source>
        <translation>多個檔案(&amp;L)</translation>
    </message>
</context>
<context>
    <name>TMemoPage</name>
    <message>
        <source>C&amp;opy</source>
        <translation>複製(&amp;O)</translation>
    </message>
    <message>
        <source>Copy selected text to the clipboard</source>
        <translation>將選取的文字複製到剪貼簿</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>貼上(&amp;P)</translation>
    </message>
    <message>
        <source>Paste from the clipboard</source>
        <translation>從剪貼簿貼上</translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <translation>全選(&amp;A)</translation>
    </message>
    <message>
        <source>Cl&amp;ear</source>
        <translation>清除(&amp;E)</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>儲存(&amp;S)</translation>
    </message>
    <message>
        <source>1 character cannot be written in %1: &quot;%2&quot;. Save the file in UTF-8, which holds every character, or with &quot;?&quot; in its place?</source>
        <translation>有 1 個字元無法以 %1 寫入：「%2」。要以可容納所有字元的 UTF-8 儲存檔案，還是以「?」取代它？</translation>
    </message>
    <message>
        <source>%1 characters cannot be written in %2; the first is &quot;%3&quot;. Save the file in UTF-8, which holds every character, or with &quot;?&quot; in their place?</source>
        <translation>有 %1 個字元無法以 %2 寫入，第一個是「%3」。要以可容納所有字元的 UTF-8 儲存檔案，還是以「?」取代它們？</translation>
    </message>
    <message>
        <source>Save with &quot;?&quot;</source>
        <translation>以「?」儲存</translation>
    </message>
    <message>
        <source>Save in &amp;UTF-8</source>
        <translation>以 UTF-8 儲存(&amp;U)</translation>
    </message>
</context>
<context>
    <name>TMemoSaveDialog</name>
    <message>
        <source>&amp;Encoding:</source>
        <translation>編碼(&amp;E)：</translation>
    </message>
</context>
<context>
    <name>TWrongInputs</name>
    <message>
        <source>&amp;Read as UTF-8</source>
        <translation>以 UTF-8 讀取(&amp;R)</translation>
    </message>
</context>
<context>
    <name>TextKinds</name>
    <message>
        <source>UTF-8 text</source>
        <translation>UTF-8 文字</translation>
    </message>
    <message>
        <source>GB2312 text</source>
        <translation>GB2312 文字</translation>
    </message>
    <message>
        <source>Big5 text</source>
        <translation>Big5 文字</translation>
    </message>
    <message>
        <source>binary data</source>
        <translation>二進位資料</translation>
    </message>
</context>
</TS>
