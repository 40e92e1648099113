<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>TAqsViewer</name>
    <message>
        <source>Software is running!</source>
        <translation>软件已在运行！</translation>
    </message>
    <message>
        <source>Routine inspection</source>
        <translation>例行巡检</translation>
    </message>
    <message>
        <source>Spot check</source>
        <translation>抽检</translation>
    </message>
    <message>
        <source>°C</source>
        <translation>°C</translation>
    </message>
    <message>
        <source>Tavro AQS-501</source>
        <translation>Tavro AQS-501</translation>
    </message>
    <message>
        <source>Data Export and Management</source>
        <translation>数据导出与管理</translation>
    </message>
    <message>
        <source>Language setting</source>
        <translation>语言设置</translation>
    </message>
    <message>
        <source>Setting</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Default save path</source>
        <translation>默认保存路径</translation>
    </message>
    <message>
        <source>Local data import</source>
        <translation>本地数据导入</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Please select the data you want to delete/remove!</source>
        <translation>请先勾选要删除或移除的数据！</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Data search cannot be used for report generation!</source>
        <translation>搜索结果不能用于生成报告！</translation>
    </message>
    <message>
        <source>Data selection is required for report generation!</source>
        <translation>当前没有可用于生成报告的数据！</translation>
    </message>
    <message>
        <source>Please select the data you want to generate a report for!</source>
        <translation>请先勾选要生成报告的数据！</translation>
    </message>
    <message>
        <source>Report generation</source>
        <translation>生成报告</translation>
    </message>
    <message>
        <source>Report generation warning</source>
        <translation>报告生成警告</translation>
    </message>
    <message>
        <source>AQS Data Export and Management</source>
        <translation>AQS 数据导出与管理</translation>
    </message>
    <message>
        <source>No recording is checked.</source>
        <translation>未选择任何录音。</translation>
    </message>
    <message>
        <source>Export sound (WAV)</source>
        <translation>导出声音 (WAV)</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>导出</translation>
    </message>
    <message numerus="yes">
        <source>%n recording(s) written to %1.</source>
        <translation>
            <numerusform>已将 %n 条录音写入 %1。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n recording(s) could not be written; the first was %1.</source>
        <translation>
            <numerusform>%n 条录音未能写入，第一个是 %1。</numerusform>
        </translation>
    </message>
    <message>
        <source>Data import</source>
        <translation>数据导入</translation>
    </message>
    <message>
        <source>Unexported data was found on the device. Click &quot;Confirm&quot; to export it.</source>
        <translation>检测到设备上有未导出的数据，点击“确定”导出数据。</translation>
    </message>
    <message>
        <source>Word application failed to load. Report generation will not be possible!</source>
        <translation>Word 组件加载失败，将无法生成报告！</translation>
    </message>
    <message>
        <source>Report generation is complete! Click &quot;Confirm&quot; to open the report folder.</source>
        <translation>报告已生成！点击“确定”打开报告所在文件夹。</translation>
    </message>
    <message>
        <source>Sort by</source>
        <translation>排序</translation>
    </message>
    <message>
        <source>The order of the recordings in the grid, kept for each data set</source>
        <translation>记录在网格中的排列顺序，每个数据集单独保存</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Level</source>
        <translation>声级</translation>
    </message>
    <message>
        <source>Class</source>
        <translation>分类</translation>
    </message>
    <message>
        <source>Previous page (or six wheel notches at the top of the list)</source>
        <translation>上一页（或在列表顶部滚动滚轮六格）</translation>
    </message>
    <message>
        <source>Next page (or six wheel notches at the bottom of the list)</source>
        <translation>下一页（或在列表底部滚动滚轮六格）</translation>
    </message>
    <message>
        <source>No recordings</source>
        <translation>没有记录</translation>
    </message>
    <message>
        <source>Page 1 of 1 · 1 recording</source>
        <translation>第 1 页，共 1 页 · 1 条记录</translation>
    </message>
    <message>
        <source>Page %1 of %2 · %3 recordings</source>
        <translation>第 %1 页，共 %2 页 · %3 条记录</translation>
    </message>
    <message>
        <source>the search result</source>
        <translation>搜索结果</translation>
    </message>
    <message>
        <source>Device search</source>
        <translation>设备搜索</translation>
    </message>
    <message>
        <source>Time synchronization</source>
        <translation>时间同步</translation>
    </message>
    <message>
        <source>Upgrade</source>
        <translation>升级</translation>
    </message>
    <message>
        <source>Synchronize the computer system time to the device</source>
        <translation>将电脑系统时间同步到设备</translation>
    </message>
    <message>
        <source>No synchronized device found! Please try again later.</source>
        <translation>未发现可同步的设备！请稍后再试。</translation>
    </message>
    <message>
        <source>Select firmware file</source>
        <translation>选择固件文件</translation>
    </message>
    <message>
        <source>unknown version</source>
        <translation>未知版本</translation>
    </message>
    <message>
        <source>Device upgrade</source>
        <translation>设备升级</translation>
    </message>
    <message>
        <source>Upgrade the camera %1 from version %2 to the firmware %3 of version %4?</source>
        <translation>将相机 %1 从版本 %2 升级到版本为 %4 的固件 %3？</translation>
    </message>
    <message>
        <source>Camera host key</source>
        <translation>相机主机密钥</translation>
    </message>
    <message>
        <source>The camera %1 is contacted for the first time. Its host key has the SHA-256 fingerprint
%2
Trust this key and go on with the upgrade?</source>
        <translation>相机 %1 为首次连接。其主机密钥的 SHA-256 指纹为
%2
是否信任此密钥并继续升级？</translation>
    </message>
    <message>
        <source>Check for firmware upgrade</source>
        <translation>检查固件升级</translation>
    </message>
    <message>
        <source>Camera %1 runs %2; %3 is available. Upgrade now?</source>
        <translation>相机 %1 运行的是 %2；可用的版本为 %3。现在升级吗？</translation>
    </message>
    <message>
        <source>Camera %1 runs an unknown version; %2 is available. Upgrade now?</source>
        <translation>相机 %1 的版本未知；可用的版本为 %2。现在升级吗？</translation>
    </message>
    <message>
        <source>Firmware upgrade</source>
        <translation>固件升级</translation>
    </message>
    <message>
        <source>No firmware file was found. Put AQS_V&lt;version&gt;.dat into %1 or %2.</source>
        <translation>未找到固件文件。请将 AQS_V&lt;版本&gt;.dat 放入 %1 或 %2。</translation>
    </message>
    <message>
        <source>No camera runs firmware older than %1.</source>
        <translation>没有相机运行低于 %1 的固件。</translation>
    </message>
    <message>
        <source>A data import is running. Abort it and close the window?</source>
        <translation>数据导入正在进行。要中止导入并关闭窗口吗？</translation>
    </message>
</context>
<context>
    <name>aqs_func_obj</name>
    <message>
        <source>No data found!</source>
        <translation>未找到数据！</translation>
    </message>
    <message>
        <source>Failed to open the catalogue!</source>
        <translation>打开数据库失败！</translation>
    </message>
    <message>
        <source>No data available for import!</source>
        <translation>没有可导入的数据！</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1、%2</translation>
    </message>
    <message>
        <source>%1 and %2 more</source>
        <translation>%1 及另外 %2 条</translation>
    </message>
    <message>
        <source>%1 of %2 reports could not be written: %3</source>
        <translation>%2 份报告中有 %1 份未能生成：%3</translation>
    </message>
    <message>
        <source>LibreOffice (soffice) was not found, so no PDF copies were made; the Word reports are complete.</source>
        <translation>未找到 LibreOffice（soffice），因此未生成 PDF 副本；Word 报告已全部完成。</translation>
    </message>
    <message>
        <source>%1 of %2 PDF copies could not be made</source>
        <translation>%2 份 PDF 副本中有 %1 份未能生成</translation>
    </message>
    <message>
        <source>The survey summary could not be written.</source>
        <translation>无法写入巡检汇总。</translation>
    </message>
    <message>
        <source>The catalogue could not be written</source>
        <translation>无法写入数据库</translation>
    </message>
    <message>
        <source>Failed to read firmware!</source>
        <translation>读取固件失败！</translation>
    </message>
    <message>
        <source>The camera&apos;s host key is not known yet: %1</source>
        <translation>相机的主机密钥尚未记录：%1</translation>
    </message>
    <message>
        <source>The camera&apos;s host key has changed: it is %1, the recorded key is %2. The connection was refused.</source>
        <translation>相机的主机密钥已改变：现为 %1，记录的密钥为 %2。已拒绝连接。</translation>
    </message>
    <message>
        <source>Failed to create import directory!</source>
        <translation>创建导入目录失败！</translation>
    </message>
    <message>
        <source>Failed to download data!
</source>
        <translation>下载数据失败！
</translation>
    </message>
    <message>
        <source>Data import aborted</source>
        <translation>数据导入已中止</translation>
    </message>
    <message>
        <source>%1 of %2 recordings could not be imported. They are still on the camera.</source>
        <translation>%2 条记录中有 %1 条未能导入，它们仍保存在相机上。</translation>
    </message>
    <message>
        <source>Device upgrade cancelled</source>
        <translation>已取消设备升级</translation>
    </message>
    <message>
        <source>Failed to connect to the device. Please try again.</source>
        <translation>连接设备失败，请重试。</translation>
    </message>
    <message>
        <source>Firmware upload finished. Wait for the device to restart, then check the firmware version.</source>
        <translation>固件上传完成，请等待设备重启后检查固件版本。</translation>
    </message>
    <message>
        <source>Upgrade failed. Please try again.</source>
        <translation>升级失败，请重试。</translation>
    </message>
    <message>
        <source>Failed to create the report folder. Error code: %1</source>
        <translation>无法创建报告导出目录，错误码：%1</translation>
    </message>
    <message>
        <source>The camera refused the password.</source>
        <translation>相机拒绝了该密码。</translation>
    </message>
    <message>
        <source>The import could not be recorded in its journal: %1</source>
        <translation>无法将本次导入记入任务日志：%1</translation>
    </message>
    <message>
        <source>the camera answered %1</source>
        <translation>相机返回 %1</translation>
    </message>
    <message>
        <source>the name is refused: %1</source>
        <translation>名称不被接受：%1</translation>
    </message>
    <message>
        <source>%1, 1 without its video</source>
        <translation>%1，其中 1 条缺少视频</translation>
    </message>
    <message>
        <source>%1, %2 without their video</source>
        <translation>%1，其中 %2 条缺少视频</translation>
    </message>
    <message>
        <source>%1; %2 removed from the camera, %3 kept on it</source>
        <translation>%1；已从相机删除 %2 条，%3 条仍保留在相机上</translation>
    </message>
    <message>
        <source>The catalogue could not be written: %1</source>
        <translation>无法写入目录数据库：%1</translation>
    </message>
    <message>
        <source>listed twice</source>
        <translation>重复列出</translation>
    </message>
    <message>
        <source>its folder could not be created: %1</source>
        <translation>无法创建其文件夹：%1</translation>
    </message>
    <message>
        <source>Data.dat could not be downloaded: %1</source>
        <translation>无法下载 Data.dat：%1</translation>
    </message>
    <message>
        <source>%1 could not be downloaded: %2</source>
        <translation>无法下载 %1：%2</translation>
    </message>
    <message>
        <source>Data.dat could not be read</source>
        <translation>无法读取 Data.dat</translation>
    </message>
    <message>
        <source>Data.dat holds no frame</source>
        <translation>Data.dat 中没有数据帧</translation>
    </message>
    <message>
        <source>the import was stopped</source>
        <translation>导入已停止</translation>
    </message>
</context>
<context>
    <name>camera_folder_name</name>
    <message>
        <source>empty</source>
        <translation>为空</translation>
    </message>
    <message>
        <source>a dot name</source>
        <translation>是点名称</translation>
    </message>
    <message>
        <source>not valid UTF-8</source>
        <translation>不是有效的 UTF-8</translation>
    </message>
    <message>
        <source>a control character</source>
        <translation>含有控制字符</translation>
    </message>
    <message>
        <source>a blank</source>
        <translation>含有空格</translation>
    </message>
    <message>
        <source>a path separator</source>
        <translation>含有路径分隔符</translation>
    </message>
</context>
<context>
    <name>camera_password_box</name>
    <message>
        <source>Camera password</source>
        <translation>相机密码</translation>
    </message>
    <message>
        <source>Root password of the camera %1:</source>
        <translation>相机 %1 的 root 密码：</translation>
    </message>
    <message>
        <source>Remember</source>
        <translation>记住</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>colormap_label</name>
    <message>
        <source>Time (sec)</source>
        <translation>时间 (秒)</translation>
    </message>
    <message>
        <source>Frequency (Hz)</source>
        <translation>频率 (Hz)</translation>
    </message>
    <message>
        <source>Colour scale: 0 to %1 dB above the noise floor</source>
        <translation>色标：噪声底之上 0 至 %1 dB</translation>
    </message>
    <message>
        <source>Colour scale: %1 to %2 dB</source>
        <translation>色标：%1 至 %2 dB</translation>
    </message>
</context>
<context>
    <name>criticality_bar</name>
    <message>
        <source>%1 of 100 — %2</source>
        <translation>%1 / 100 — %2</translation>
    </message>
</context>
<context>
    <name>data_deletion</name>
    <message>
        <source>The folder of the data set %1 could not be deleted: %2.</source>
        <translation>无法删除数据集 %1 的文件夹：%2。</translation>
    </message>
    <message>
        <source>%1 of %2 recordings could not be deleted.</source>
        <translation>%2 条数据中有 %1 条未能删除。</translation>
    </message>
    <message>
        <source>%1 of %2 recordings could not be removed.</source>
        <translation>%2 条数据中有 %1 条未能移除。</translation>
    </message>
    <message>
        <source>The catalogue could not be opened.</source>
        <translation>无法打开数据库。</translation>
    </message>
    <message>
        <source>The catalogue could not be written.</source>
        <translation>无法写入数据库。</translation>
    </message>
    <message>
        <source>A recording folder could not be deleted: %1.</source>
        <translation>无法删除数据文件夹：%1。</translation>
    </message>
    <message>
        <source>The deletion could not be recorded in its journal: %1.</source>
        <translation>无法将本次删除记入任务日志：%1。</translation>
    </message>
    <message>
        <source>The folder %1 was kept: it holds 1 other item.</source>
        <translation>文件夹 %1 已保留：其中还有 1 个其他项目。</translation>
    </message>
    <message>
        <source>The folder %1 was kept: it holds %2 other items.</source>
        <translation>文件夹 %1 已保留：其中还有 %2 个其他项目。</translation>
    </message>
</context>
<context>
    <name>data_detail_widget</name>
    <message>
        <source>Data Details</source>
        <translation>数据详情</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>名称：</translation>
    </message>
    <message>
        <source>Time:</source>
        <translation>时间：</translation>
    </message>
    <message>
        <source>SPL:</source>
        <translation>声压级：</translation>
    </message>
    <message>
        <source>Distance:</source>
        <translation>距离：</translation>
    </message>
    <message>
        <source>Leak Rate:</source>
        <translation>泄漏量：</translation>
    </message>
    <message>
        <source>Leak Level:</source>
        <translation>泄漏等级：</translation>
    </message>
    <message>
        <source>Type of Discharge:</source>
        <translation>放电类型：</translation>
    </message>
    <message>
        <source>Severity:</source>
        <translation>严重程度：</translation>
    </message>
    <message>
        <source>Notes:</source>
        <translation>备注：</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>正常</translation>
    </message>
    <message>
        <source>check</source>
        <translation>检查</translation>
    </message>
    <message>
        <source>General Defect</source>
        <translation>一般缺陷</translation>
    </message>
    <message>
        <source>Severe Defect</source>
        <translation>严重缺陷</translation>
    </message>
    <message>
        <source>Critical Defects</source>
        <translation>危急缺陷</translation>
    </message>
    <message>
        <source>Favorite</source>
        <translation>收藏</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>上一条</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>下一条</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>应用</translation>
    </message>
    <message>
        <source>Check</source>
        <translation>检查</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Data name already exists! Please modify the data name.</source>
        <translation>数据名称已存在！请修改数据名称。</translation>
    </message>
    <message>
        <source>the catalogue</source>
        <translation>数据库</translation>
    </message>
    <message>
        <source>Failed to write %1. The changes were not saved.</source>
        <translation>无法写入%1，修改未保存。</translation>
    </message>
    <message>
        <source>Time (sec)</source>
        <translation>时间 (秒)</translation>
    </message>
    <message>
        <source>Amplitude (Pa)</source>
        <translation>幅值 (Pa)</translation>
    </message>
    <message>
        <source>Frequency (Hz)</source>
        <translation>频率 (Hz)</translation>
    </message>
    <message>
        <source>Amplitude (dB)</source>
        <translation>幅值 (dB)</translation>
    </message>
    <message>
        <source>Listen</source>
        <translation>收听</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Heterodyne</source>
        <translation>外差</translation>
    </message>
    <message>
        <source>Time expansion</source>
        <translation>时间扩展</translation>
    </message>
    <message>
        <source> kHz</source>
        <translation> kHz</translation>
    </message>
    <message>
        <source>The lowest frequency heard: a band of 4 kHz from it is shifted down to 0 to 4 kHz</source>
        <translation>收听的最低频率：从该频率起 4 kHz 宽的频带移至 0 到 4 kHz</translation>
    </message>
    <message>
        <source>%1 times slower</source>
        <translation>放慢 %1 倍</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>导出</translation>
    </message>
    <message>
        <source>Sound (WAV)</source>
        <translation>声音 (WAV)</translation>
    </message>
    <message>
        <source>Audible sound (WAV)</source>
        <translation>可听声音 (WAV)</translation>
    </message>
    <message>
        <source>Data (CSV)</source>
        <translation>数据 (CSV)</translation>
    </message>
    <message>
        <source>The sound output stopped working. Playback has stopped.</source>
        <translation>声音输出设备已停止工作，播放已停止。</translation>
    </message>
    <message>
        <source>No sound output is available on this computer, so the recording cannot be played.</source>
        <translation>此计算机没有可用的声音输出设备，无法播放该录音。</translation>
    </message>
    <message>
        <source>This recording cannot be heard at that frequency.</source>
        <translation>该录音无法在此频率下收听。</translation>
    </message>
    <message>
        <source>The sound of this recording cannot be read.</source>
        <translation>无法读取该录音的声音。</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>暂停</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>继续</translation>
    </message>
    <message>
        <source>Export sound</source>
        <translation>导出声音</translation>
    </message>
    <message>
        <source>Failed to write %1.</source>
        <translation>写入 %1 失败。</translation>
    </message>
    <message>
        <source>The sound was written to %1.</source>
        <translation>声音已写入 %1。</translation>
    </message>
    <message>
        <source>Export data</source>
        <translation>导出数据</translation>
    </message>
    <message>
        <source>Failed to write the tables into %1.</source>
        <translation>无法将表格写入 %1。</translation>
    </message>
    <message>
        <source>The tables were written to %1.</source>
        <translation>表格已写入 %1。</translation>
    </message>
    <message>
        <source>Classified:</source>
        <translation>分类：</translation>
    </message>
    <message>
        <source>Analysis</source>
        <translation>分析结果</translation>
    </message>
    <message>
        <source>Amplitude</source>
        <translation>幅值</translation>
    </message>
    <message>
        <source>Attention</source>
        <translation>注意</translation>
    </message>
    <message>
        <source>No changes to save.</source>
        <translation>没有需要保存的更改。</translation>
    </message>
    <message>
        <source>Changes saved.</source>
        <translation>更改已保存。</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Save changes to %1?</source>
        <translation>是否保存对 %1 的更改？</translation>
    </message>
    <message>
        <source>Spectrogram 0–%1 dB above noise</source>
        <translation>时频图固定为噪声底之上 0–%1 dB</translation>
    </message>
    <message>
        <source>s</source>
        <translation>秒</translation>
    </message>
    <message>
        <source>Pa</source>
        <translation>Pa</translation>
    </message>
    <message>
        <source>Hz</source>
        <translation>Hz</translation>
    </message>
    <message>
        <source>dB</source>
        <translation>dB</translation>
    </message>
    <message>
        <source>Energy Cost:</source>
        <translation>能耗成本：</translation>
    </message>
    <message>
        <source>Criticality:</source>
        <translation>危急度：</translation>
    </message>
    <message>
        <source>Phase (°)</source>
        <translation>相位 (°)</translation>
    </message>
</context>
<context>
    <name>data_list_widget</name>
    <message>
        <source>Only local directories are supported for data import!</source>
        <translation>仅支持导入本地目录中的数据！</translation>
    </message>
    <message>
        <source>The local dataset directory name is the same as the existing dataset name!</source>
        <translation>本地数据集目录名称与已有数据集名称相同！</translation>
    </message>
    <message>
        <source>The directory overlaps the directory of the existing dataset &quot;%1&quot;!</source>
        <translation>该目录与已有数据集“%1”的目录重叠！</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>重命名</translation>
    </message>
    <message>
        <source>Remove from list</source>
        <translation>从列表中移除</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Open folder location</source>
        <translation>打开文件夹位置</translation>
    </message>
    <message>
        <source>Datasets</source>
        <translation>数据集</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>导入</translation>
    </message>
    <message>
        <source>A directory named &quot;%1&quot; already exists next to the dataset directory! Please modify the data name.</source>
        <translation>数据集目录旁已存在名为“%1”的目录！请修改数据名称。</translation>
    </message>
    <message>
        <source>The dataset directory could not be renamed: %1</source>
        <translation>无法重命名数据集目录：%1</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>The dataset could not be renamed in the catalogue!</source>
        <translation>无法在数据库中重命名数据集！</translation>
    </message>
    <message>
        <source>Select the data root directory</source>
        <translation>选择数据根目录</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
</context>
<context>
    <name>data_rename_wodget</name>
    <message>
        <source>Confirm</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>The data name cannot be empty!</source>
        <translation>数据名称不能为空！</translation>
    </message>
    <message>
        <source>Illegal characters found in the data name! Please modify it.</source>
        <translation>数据名称中含有非法字符！请修改。</translation>
    </message>
    <message>
        <source>Dataset name already exists! Please modify it.</source>
        <translation>数据集名称已存在！请修改。</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Rename dataset</source>
        <translation>数据集重命名</translation>
    </message>
    <message>
        <source>Please enter the dataset name:</source>
        <translation>请输入数据集名称：</translation>
    </message>
    <message>
        <source>The folder %1 on disk will be renamed too.</source>
        <translation>磁盘上的文件夹 %1 也将一并重命名。</translation>
    </message>
</context>
<context>
    <name>data_tool_bar</name>
    <message>
        <source>Select all</source>
        <translation>全选</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>正常</translation>
    </message>
    <message>
        <source>Check</source>
        <translation>检查</translation>
    </message>
    <message>
        <source>General Defect</source>
        <translation>一般缺陷</translation>
    </message>
    <message>
        <source>Severe Defect</source>
        <translation>严重缺陷</translation>
    </message>
    <message>
        <source>Critical Defects</source>
        <translation>危急缺陷</translation>
    </message>
    <message>
        <source>Favorite</source>
        <translation>收藏</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>移除</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>报告</translation>
    </message>
    <message>
        <source>Search data</source>
        <translation>搜索数据</translation>
    </message>
    <message>
        <source>Attention</source>
        <translation>注意</translation>
    </message>
    <message>
        <source>Delete the checked recordings with their files (Shift+Del)</source>
        <translation>删除勾选的记录及其文件（Shift+Del）</translation>
    </message>
    <message>
        <source>Remove the checked recordings from the list; their files stay (Del)</source>
        <translation>从列表中移除勾选的记录，文件保留（Del）</translation>
    </message>
    <message>
        <source>Write a Word report of the checked recordings</source>
        <translation>为勾选的记录生成 Word 报告</translation>
    </message>
    <message>
        <source>Search the names and notes of every data set (Ctrl+F)</source>
        <translation>在所有数据集的名称和备注中搜索（Ctrl+F）</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
</context>
<context>
    <name>delete_data_progress_widget</name>
    <message>
        <source>Deleting recordings</source>
        <translation>删除数据</translation>
    </message>
    <message>
        <source>Deleting recordings... %.1f%%</source>
        <translation>正在删除数据... %.1f%%</translation>
    </message>
    <message>
        <source>Confirm to terminate the deletion?</source>
        <translation>确定要终止删除数据吗？</translation>
    </message>
    <message>
        <source>Removing recordings</source>
        <translation>移除数据</translation>
    </message>
    <message>
        <source>Removing recordings... %.1f%%</source>
        <translation>正在移除数据... %.1f%%</translation>
    </message>
    <message>
        <source>Confirm to terminate the removal?</source>
        <translation>确定要终止移除数据吗？</translation>
    </message>
</context>
<context>
    <name>deletion_question</name>
    <message>
        <source>Remove the data set &quot;%1&quot; with its recording from the list? The files stay on disk.</source>
        <translation>从列表中移除数据集“%1”及其 1 条记录？文件仍保留在磁盘上。</translation>
    </message>
    <message>
        <source>Remove the data set &quot;%1&quot; with its %2 recordings from the list? The files stay on disk.</source>
        <translation>从列表中移除数据集“%1”及其 %2 条记录？文件仍保留在磁盘上。</translation>
    </message>
    <message>
        <source>Delete 1 recording of &quot;%1&quot; with its files? This cannot be undone.</source>
        <translation>删除“%1”中的 1 条记录及其文件？此操作无法撤销。</translation>
    </message>
    <message>
        <source>Delete %2 recordings of &quot;%1&quot; with their files? This cannot be undone.</source>
        <translation>删除“%1”中的 %2 条记录及其文件？此操作无法撤销。</translation>
    </message>
    <message>
        <source>Remove 1 recording of &quot;%1&quot; from the list? Its files stay on disk.</source>
        <translation>从列表中移除“%1”中的 1 条记录？其文件仍保留在磁盘上。</translation>
    </message>
    <message>
        <source>Remove %2 recordings of &quot;%1&quot; from the list? Their files stay on disk.</source>
        <translation>从列表中移除“%1”中的 %2 条记录？其文件仍保留在磁盘上。</translation>
    </message>
    <message>
        <source>Deleting a data set</source>
        <translation>删除数据集</translation>
    </message>
    <message>
        <source>Removing a data set</source>
        <translation>移除数据集</translation>
    </message>
    <message>
        <source>Deleting recordings</source>
        <translation>删除记录</translation>
    </message>
    <message>
        <source>Removing recordings</source>
        <translation>移除记录</translation>
    </message>
    <message>
        <source>Delete the data set &quot;%1&quot; with its recording and its files? Other files in the folder %2 are kept. This cannot be undone.</source>
        <translation>删除数据集“%1”及其 1 条记录和记录的文件？文件夹 %2 中的其他文件将保留。此操作无法撤销。</translation>
    </message>
    <message>
        <source>Delete the data set &quot;%1&quot; with its %2 recordings and their files? Other files in the folder %3 are kept. This cannot be undone.</source>
        <translation>删除数据集“%1”及其 %2 条记录和记录的文件？文件夹 %3 中的其他文件将保留。此操作无法撤销。</translation>
    </message>
    <message>
        <source>Delete 1 recording of &quot;%1&quot; with its files? Other files in the folder %2 are kept. This cannot be undone.</source>
        <translation>删除“%1”中的 1 条记录及其文件？文件夹 %2 中的其他文件将保留。此操作无法撤销。</translation>
    </message>
    <message>
        <source>Delete %2 recordings of &quot;%1&quot; with their files? Other files in the folder %3 are kept. This cannot be undone.</source>
        <translation>删除“%1”中的 %2 条记录及其文件？文件夹 %3 中的其他文件将保留。此操作无法撤销。</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
</context>
<context>
    <name>dev_search_box</name>
    <message>
        <source>Upgrade</source>
        <translation>升级</translation>
    </message>
    <message>
        <source>Searching for devices...</source>
        <translation>正在搜索设备...</translation>
    </message>
    <message>
        <source>Device %1: </source>
        <translation>设备 %1：</translation>
    </message>
</context>
<context>
    <name>dev_sync_time_box</name>
    <message>
        <source>Synchronize the computer system time to the device</source>
        <translation>将电脑系统时间同步到设备</translation>
    </message>
    <message>
        <source>Device time</source>
        <translation>设备时间</translation>
    </message>
    <message>
        <source>:</source>
        <translation>：</translation>
    </message>
    <message>
        <source>Computer time</source>
        <translation>电脑时间</translation>
    </message>
    <message>
        <source>Synchronize</source>
        <translation>同步</translation>
    </message>
    <message>
        <source>Camera clock set to %1.</source>
        <translation>相机时钟已设置为 %1。</translation>
    </message>
    <message>
        <source>The camera did not set its clock (error %1, status %2).</source>
        <translation>相机未设置时钟（错误 %1，状态 %2）。</translation>
    </message>
</context>
<context>
    <name>device_update_progress_widget</name>
    <message>
        <source>Device upgrade</source>
        <translation>设备升级</translation>
    </message>
    <message>
        <source>Uploading firmware... %.1f%%</source>
        <translation>正在上传固件... %.1f%%</translation>
    </message>
    <message>
        <source>Abort the device upgrade?</source>
        <translation>确定要中止设备升级吗？</translation>
    </message>
</context>
<context>
    <name>discharge</name>
    <message>
        <source>Normal</source>
        <translation>正常</translation>
    </message>
    <message>
        <source>Moderate</source>
        <translation>一般</translation>
    </message>
    <message>
        <source>Serious</source>
        <translation>严重</translation>
    </message>
    <message>
        <source>Suspension</source>
        <translation>悬浮放电</translation>
    </message>
    <message>
        <source>Corona</source>
        <translation>电晕放电</translation>
    </message>
    <message>
        <source>Surface</source>
        <translation>沿面放电</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>其他</translation>
    </message>
</context>
<context>
    <name>finding</name>
    <message>
        <source>Not assessable</source>
        <translation>无法评估</translation>
    </message>
    <message>
        <source>Level %1 of 10</source>
        <translation>%1 级（共 10 级）</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>正常</translation>
    </message>
    <message>
        <source>Check</source>
        <translation>待查</translation>
    </message>
    <message>
        <source>Attention</source>
        <translation>注意</translation>
    </message>
    <message>
        <source>General Defect</source>
        <translation>一般缺陷</translation>
    </message>
    <message>
        <source>Severe Defect</source>
        <translation>严重缺陷</translation>
    </message>
    <message>
        <source>Critical Defects</source>
        <translation>危急缺陷</translation>
    </message>
</context>
<context>
    <name>folder_chooser</name>
    <message>
        <source>Open folder</source>
        <translation>打开文件夹</translation>
    </message>
    <message>
        <source>No file manager could open the folder. It is:
%1</source>
        <translation>没有文件管理器能打开该文件夹。它位于：
%1</translation>
    </message>
</context>
<context>
    <name>import_data_box_widget</name>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>连接</translation>
    </message>
    <message>
        <source>Failed to connect to the device. Please try again!</source>
        <translation>设备连接失败，请重试！</translation>
    </message>
    <message>
        <source>Camera at %1</source>
        <translation>位于 %1 的相机</translation>
    </message>
</context>
<context>
    <name>import_local_data_progress_widget</name>
    <message>
        <source>Importing local data</source>
        <translation>导入本地数据</translation>
    </message>
    <message>
        <source>Confirm to terminate the import?</source>
        <translation>确定要终止导入吗？</translation>
    </message>
    <message>
        <source>Importing local data... %.1f%%</source>
        <translation>正在导入本地数据... %.1f%%</translation>
    </message>
</context>
<context>
    <name>import_operate_widget</name>
    <message>
        <source>Exporting...%5.1f%%</source>
        <translation>正在导出...%5.1f%%</translation>
    </message>
    <message>
        <source>Data Import</source>
        <translation>数据导入</translation>
    </message>
    <message>
        <source>Local Data</source>
        <translation>本地数据</translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>全选</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>上一步</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>下一步</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Connecting to the device...</source>
        <translation>正在连接设备...</translation>
    </message>
    <message>
        <source>Device list:</source>
        <translation>设备列表：</translation>
    </message>
    <message>
        <source>Please enter the data name</source>
        <translation>请输入数据名称</translation>
    </message>
    <message>
        <source>Remove device data</source>
        <translation>删除设备数据</translation>
    </message>
    <message>
        <source>Please enter the data name:</source>
        <translation>请输入数据名称：</translation>
    </message>
    <message>
        <source>Data import succeeded</source>
        <translation>数据导入成功</translation>
    </message>
    <message>
        <source>Finish</source>
        <translation>完成</translation>
    </message>
    <message>
        <source>Data import failed</source>
        <translation>数据导入失败</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清除</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>The data name cannot be empty!</source>
        <translation>数据名称不能为空！</translation>
    </message>
    <message>
        <source>Select the data you want to import!</source>
        <translation>请选择要导入的数据！</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>No available devices in the device list!</source>
        <translation>设备列表中没有可用的设备！</translation>
    </message>
    <message>
        <source>Exporting data. Keep the device powered on and connected to the network.</source>
        <translation>数据导出中，请保持设备电源开启和网络连接。</translation>
    </message>
    <message>
        <source>Illegal characters found in the data name! Please modify it.</source>
        <translation>数据名称中含有非法字符！请修改。</translation>
    </message>
    <message>
        <source>Data name already exists! Please modify it.</source>
        <translation>数据名称已存在！请修改。</translation>
    </message>
    <message>
        <source>Export aborted!</source>
        <translation>导出已中止！</translation>
    </message>
    <message>
        <source>Data import aborted</source>
        <translation>数据导入已中止</translation>
    </message>
    <message>
        <source>Abort the data import?</source>
        <translation>确定要中止导入数据吗？</translation>
    </message>
    <message>
        <source>Recordings on the camera</source>
        <translation>相机上的记录</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>大小</translation>
    </message>
    <message>
        <source>Camera %1 (%2)</source>
        <translation>相机 %1（%2）</translation>
    </message>
    <message>
        <source>Camera %1</source>
        <translation>相机 %1</translation>
    </message>
    <message>
        <source>Camera at %1 (%2)</source>
        <translation>位于 %1 的相机（%2）</translation>
    </message>
    <message>
        <source>Data import incomplete</source>
        <translation>数据导入未完成</translation>
    </message>
</context>
<context>
    <name>import_outcome</name>
    <message>
        <source>1 recording imported</source>
        <translation>已导入 1 条记录</translation>
    </message>
    <message>
        <source>%1 recordings imported</source>
        <translation>已导入 %1 条记录</translation>
    </message>
</context>
<context>
    <name>lang_setting_widget</name>
    <message>
        <source>Language setting</source>
        <translation>语言设置</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>语言：</translation>
    </message>
    <message>
        <source>English</source>
        <translation>English</translation>
    </message>
    <message>
        <source>Chinese</source>
        <translation>简体中文</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>The language has been set. Click &quot;Confirm&quot; to restart the software in the new language.</source>
        <translation>语言已设置。点击“确认”以新语言重新启动软件。</translation>
    </message>
</context>
<context>
    <name>leak</name>
    <message>
        <source>Air</source>
        <translation>空气</translation>
    </message>
    <message>
        <source>CO₂</source>
        <translation>二氧化碳</translation>
    </message>
    <message>
        <source>CO</source>
        <translation>一氧化碳</translation>
    </message>
    <message>
        <source>He</source>
        <translation>氦气</translation>
    </message>
    <message>
        <source>H₂</source>
        <translation>氢气</translation>
    </message>
    <message>
        <source>CH₄</source>
        <translation>甲烷</translation>
    </message>
    <message>
        <source>N₂</source>
        <translation>氮气</translation>
    </message>
    <message>
        <source>O₂</source>
        <translation>氧气</translation>
    </message>
    <message>
        <source>Others</source>
        <translation>其他</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>自定义</translation>
    </message>
    <message>
        <source>Circular</source>
        <translation>圆孔</translation>
    </message>
    <message>
        <source>Connector</source>
        <translation>接头</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>切口</translation>
    </message>
    <message>
        <source>Threaded Cap</source>
        <translation>螺纹帽</translation>
    </message>
    <message>
        <source>Dollar</source>
        <translation>美元</translation>
    </message>
    <message>
        <source>Canadian Dollar</source>
        <translation>加元</translation>
    </message>
    <message>
        <source>Euro</source>
        <translation>欧元</translation>
    </message>
    <message>
        <source>Renminbi Yuan</source>
        <translation>人民币</translation>
    </message>
    <message>
        <source>Japanese Yen</source>
        <translation>日元</translation>
    </message>
    <message>
        <source>Saudi Arabian Riyal</source>
        <translation>沙特里亚尔</translation>
    </message>
    <message>
        <source>United Arab Emirates Dirham</source>
        <translation>阿联酋迪拉姆</translation>
    </message>
    <message>
        <source>Kuwaiti Dinar</source>
        <translation>科威特第纳尔</translation>
    </message>
    <message>
        <source>Russian Ruble</source>
        <translation>俄罗斯卢布</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>年</translation>
    </message>
    <message>
        <source>CFM</source>
        <translation>CFM</translation>
    </message>
    <message>
        <source>L/min</source>
        <translation>L/min</translation>
    </message>
    <message>
        <source>°F</source>
        <translation>°F</translation>
    </message>
    <message>
        <source>°C</source>
        <translation>°C</translation>
    </message>
    <message>
        <source>Hour</source>
        <translation>小时</translation>
    </message>
    <message>
        <source>bar abs</source>
        <translation>bar（绝压）</translation>
    </message>
    <message>
        <source>MPa abs</source>
        <translation>MPa（绝压）</translation>
    </message>
    <message>
        <source>kW per CFM</source>
        <translation>千瓦（每 CFM）</translation>
    </message>
    <message>
        <source>kW per 100 L/min</source>
        <translation>千瓦（每 100 L/min）</translation>
    </message>
    <message>
        <source>Korean Won</source>
        <translation>韩元</translation>
    </message>
</context>
<context>
    <name>local_import</name>
    <message>
        <source>a symbolic link</source>
        <translation>符号链接</translation>
    </message>
    <message>
        <source>the name is not UTF-8</source>
        <translation>名称不是 UTF-8</translation>
    </message>
    <message>
        <source>the name is . or ..</source>
        <translation>名称为 . 或 ..</translation>
    </message>
    <message>
        <source>not readable</source>
        <translation>无法读取</translation>
    </message>
</context>
<context>
    <name>local_import_summary</name>
    <message>
        <source>%1, %2 not stored: the catalogue could not be written</source>
        <translation>%1，%2 条未保存：无法写入目录库</translation>
    </message>
    <message>
        <source>%1 (stopped before the end)</source>
        <translation>%1（未完成即停止）</translation>
    </message>
    <message>
        <source>%1, %2 skipped</source>
        <translation>%1，跳过 %2 条</translation>
    </message>
    <message>
        <source>%1, %2 skipped: %3</source>
        <translation>%1，跳过 %2 条：%3</translation>
    </message>
</context>
<context>
    <name>path_setting_form</name>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
</context>
<context>
    <name>phase_pattern_chart</name>
    <message>
        <source>Density</source>
        <translation>密度</translation>
    </message>
    <message>
        <source>Scatter</source>
        <translation>散点</translation>
    </message>
    <message>
        <source>Mains %1 Hz</source>
        <translation>工频 %1 Hz</translation>
    </message>
    <message>
        <source>pulses</source>
        <translation>脉冲数</translation>
    </message>
</context>
<context>
    <name>preview_item_widget</name>
    <message>
        <source>Open folder location</source>
        <translation>打开文件夹位置</translation>
    </message>
    <message>
        <source>Export sound of the checked recordings</source>
        <translation>导出所选录音的声音</translation>
    </message>
    <message>
        <source>Listen</source>
        <translation>收听</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>No sound output is available on this computer, so the recording cannot be played.</source>
        <translation>此计算机没有可用的声音输出设备，无法播放该录音。</translation>
    </message>
    <message>
        <source>The sound of this recording cannot be read.</source>
        <translation>无法读取该录音的声音。</translation>
    </message>
</context>
<context>
    <name>report_info_widget</name>
    <message>
        <source>Report generation</source>
        <translation>生成报告</translation>
    </message>
    <message>
        <source>Inspection purpose:</source>
        <translation>检测目的：</translation>
    </message>
    <message>
        <source>Inspection location:</source>
        <translation>检测地点：</translation>
    </message>
    <message>
        <source>Temperature:</source>
        <translation>温度：</translation>
    </message>
    <message>
        <source>Operating conditions:</source>
        <translation>运行工况：</translation>
    </message>
    <message>
        <source>Humidity:</source>
        <translation>湿度：</translation>
    </message>
    <message>
        <source>Responsible person:</source>
        <translation>负责人：</translation>
    </message>
    <message>
        <source>Weather:</source>
        <translation>天气：</translation>
    </message>
    <message>
        <source>Test results:</source>
        <translation>检测结果：</translation>
    </message>
    <message>
        <source>Recommendation:</source>
        <translation>处理建议：</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Also save as PDF</source>
        <translation>同时保存为 PDF</translation>
    </message>
    <message>
        <source>A PDF beside each report, made by LibreOffice when it is installed</source>
        <translation>在每份报告旁生成 PDF（需已安装 LibreOffice）</translation>
    </message>
    <message>
        <source>Choose…</source>
        <translation>选择…</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>移除</translation>
    </message>
    <message>
        <source>Company logo:</source>
        <translation>公司标志：</translation>
    </message>
    <message>
        <source>No logo</source>
        <translation>无标志</translation>
    </message>
    <message>
        <source>Not readable</source>
        <translation>无法读取</translation>
    </message>
    <message>
        <source>Company logo</source>
        <translation>公司标志</translation>
    </message>
    <message>
        <source>Pictures (*.png *.jpg *.jpeg *.svg)</source>
        <translation>图片 (*.png *.jpg *.jpeg *.svg)</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>%1 cannot be the logo: it is not a readable PNG, JPEG or SVG picture.</source>
        <translation>%1 不能用作标志：它不是可读取的 PNG、JPEG 或 SVG 图片。</translation>
    </message>
</context>
<context>
    <name>report_plot_obj</name>
    <message>
        <source>Frequency (Hz)</source>
        <translation>频率 (Hz)</translation>
    </message>
    <message>
        <source>No signal</source>
        <translation>无信号</translation>
    </message>
    <message>
        <source>Phase (°)</source>
        <translation>相位（°）</translation>
    </message>
    <message>
        <source>Amplitude</source>
        <translation>幅值</translation>
    </message>
    <message>
        <source>dB re 20 µPa</source>
        <translation>dB re 20 µPa</translation>
    </message>
    <message>
        <source>Frequency (kHz)</source>
        <translation>频率（kHz）</translation>
    </message>
    <message>
        <source>pulses</source>
        <translation>脉冲数</translation>
    </message>
</context>
<context>
    <name>report_progress_widget</name>
    <message>
        <source>Generate report</source>
        <translation>生成报告</translation>
    </message>
    <message>
        <source>Confirm termination of report generation?</source>
        <translation>确定要终止生成报告吗？</translation>
    </message>
    <message>
        <source>Report generation in progress... %.1f%%</source>
        <translation>正在生成报告... %.1f%%</translation>
    </message>
</context>
<context>
    <name>report_summary</name>
    <message>
        <source>Recording</source>
        <translation>记录</translation>
    </message>
    <message>
        <source>Test Time</source>
        <translation>检测时间</translation>
    </message>
    <message>
        <source>Instrument</source>
        <translation>仪器设备</translation>
    </message>
    <message>
        <source>Type / Class</source>
        <translation>类型 / 类别</translation>
    </message>
    <message>
        <source>Severity</source>
        <translation>严重程度</translation>
    </message>
    <message>
        <source>Leak Rate</source>
        <translation>泄漏量</translation>
    </message>
    <message>
        <source>Yearly Cost</source>
        <translation>年能源损失</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>距离</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>备注</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>文件夹</translation>
    </message>
    <message>
        <source>Level</source>
        <translation>声压级</translation>
    </message>
    <message>
        <source>#</source>
        <translation>序号</translation>
    </message>
    <message>
        <source>Recommendation</source>
        <translation>处理建议</translation>
    </message>
    <message>
        <source>Survey summary — %1</source>
        <translation>巡检汇总 — %1</translation>
    </message>
    <message>
        <source>%1 (classified: %2)</source>
        <translation>%1（已分类：%2）</translation>
    </message>
    <message>
        <source>No discharge pattern is recognised, or the pulses&apos; level is at most the warning threshold (%1).</source>
        <translation>未识别出放电图谱，或脉冲声级不高于预警阈值（%1）。</translation>
    </message>
    <message>
        <source>The pulses&apos; level is above the warning threshold (%1) and at most the critical threshold (%2).</source>
        <translation>脉冲声级高于预警阈值（%1），且不高于危急阈值（%2）。</translation>
    </message>
    <message>
        <source>The pulses&apos; level is above the critical threshold (%1).</source>
        <translation>脉冲声级高于危急阈值（%1）。</translation>
    </message>
    <message>
        <source>The recording holds no signal to analyse: it is silent or cannot be read.</source>
        <translation>记录中没有可分析的信号：无声或无法读取。</translation>
    </message>
    <message>
        <source>below %1</source>
        <translation>低于 %1</translation>
    </message>
    <message>
        <source>%1 and more</source>
        <translation>%1 及以上</translation>
    </message>
    <message>
        <source>from %1 to below %2</source>
        <translation>%1 至低于 %2</translation>
    </message>
    <message>
        <source>No signal, or a rate that cannot be computed (a pressure at or below the atmosphere&apos;s).</source>
        <translation>无信号，或无法计算泄漏量（压力不高于大气压）。</translation>
    </message>
    <message>
        <source>Yearly cost = Q × P × H × E + Q × 60 × H × G, with Q the leak rate in L/min, P the power per flow in kW per L/min, H the operating hours per year, E the electricity price per kWh and G the gas price per litre.</source>
        <translation>年能源损失 = Q × P × H × E + Q × 60 × H × G，其中 Q 为泄漏量（L/min），P 为功率流量比（kW 每 L/min），H 为每年工作小时数，E 为每 kWh 电价，G 为每升气体价格。</translation>
    </message>
    <message>
        <source>kW per L/min</source>
        <translation>kW 每 L/min</translation>
    </message>
    <message>
        <source>h</source>
        <translation>小时</translation>
    </message>
    <message>
        <source>Criticality</source>
        <translation>危急度</translation>
    </message>
    <message>
        <source>The criticality (formula %1) places each discharge finding on a scale of 0 to 100 within the band of its severity, from the pulses&apos; level L in dB, the warning and critical thresholds W and C and the pulses per mains cycle n: Normal = round(39 × clamp((L − (W − 20)) / 20, 0, 1)), or 0 where the pulses keep no step with the mains; Moderate = 40 + round(24 × clamp((L − W) / (C − W), 0, 1) + 5 × min(n, 1)); Serious = 70 + round(25 × clamp((L − C) / 20, 0, 1) + 5 × min(n, 1)); round takes the nearest whole number, halves away from zero.</source>
        <translation>危急度（公式 %1）在每条放电发现的严重程度分级之内给出 0 至 100 的评分，依据脉冲声级 L（dB）、预警阈值 W、危急阈值 C 以及每个工频周期的脉冲数 n：正常 = round(39 × clamp((L − (W − 20)) / 20, 0, 1))，脉冲与工频不同步时为 0；一般 = 40 + round(24 × clamp((L − W) / (C − W), 0, 1) + 5 × min(n, 1))；严重 = 70 + round(25 × clamp((L − C) / 20, 0, 1) + 5 × min(n, 1))；round 取最接近的整数，恰为一半时远离零取整。</translation>
    </message>
</context>
<context>
    <name>report_values</name>
    <message>
        <source>Criticality %1 of 100 (%2)</source>
        <translation>危急度 %1 / 100（%2）</translation>
    </message>
    <message>
        <source>%1 Hz (detected)</source>
        <translation>%1 Hz（自动识别）</translation>
    </message>
    <message>
        <source>%1 Hz</source>
        <translation>%1 Hz</translation>
    </message>
</context>
<context>
    <name>set_default_export_path_widget</name>
    <message>
        <source>Import data save path</source>
        <translation>导入数据保存路径</translation>
    </message>
    <message>
        <source>The data save directory cannot be empty!</source>
        <translation>数据保存目录不能为空！</translation>
    </message>
    <message>
        <source>Setting</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>set_report_path_widget</name>
    <message>
        <source>Report generation directory</source>
        <translation>报告生成目录</translation>
    </message>
    <message>
        <source>The report generation directory cannot be empty!</source>
        <translation>报告生成目录不能为空！</translation>
    </message>
    <message>
        <source>Setting</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>status_bar_widget</name>
    <message>
        <source>Connected</source>
        <translation>已连接</translation>
    </message>
    <message>
        <source>Not connected</source>
        <translation>未连接</translation>
    </message>
    <message>
        <source>Version: </source>
        <translation>版本：</translation>
    </message>
    <message>
        <source>Free disk space (%.2f GB)</source>
        <translation>剩余磁盘空间 (%.2f GB)</translation>
    </message>
</context>
<context>
    <name>t_aqs_msg_box</name>
    <message>
        <source>Confirm</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>放弃</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>详细信息</translation>
    </message>
</context>
<context>
    <name>t_aqs_progress_widget</name>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
</context>
<context>
    <name>task_progress_widget</name>
    <message>
        <source>Progress</source>
        <translation>进度</translation>
    </message>
    <message>
        <source>Processing... %.1f%%</source>
        <translation>处理中... %.1f%%</translation>
    </message>
</context>
</TS>
