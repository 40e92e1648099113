#include "tasks/aqs_func_obj.h"

#include "device/device_web.h"
#include "core/log.h"

aqs_func_obj::aqs_func_obj(int page_size, data_detail_func_obj* detail)
    : page_size_(page_size), detail_(detail)
{
}

aqs_func_obj::~aqs_func_obj()
{
    log_printf("aqs_func_obj exit");
}

void aqs_func_obj::read_local_data(int total_num, int page_num)
{
    // 64-bit, so that a page number far past the records cannot wrap the
    // first index round to a valid one.
    const long long first = static_cast<long long>(page_num) * page_size_;
    for (long long i = 0; i < page_size_ && first + i < total_num; ++i) {
        if (first + i >= 0)
            emit read_one_data_finish(static_cast<int>(first + i));
    }
    emit read_one_page_finish();
}

void aqs_func_obj::sync_time(std::vector<search_device_info> dev_vec)
{
    for (const search_device_info& dev : dev_vec) {
        log_printf("aqs_func_obj::sync_time %s", dev.ip.c_str());
        std::string sent;
        const camera_reply r = set_device_time(dev.ip, &sent);
        emit sync_time_finish(dev.ip, r.rtn == 0 && r.status_code == 200, sent, r.rtn, r.status_code);
    }
}
